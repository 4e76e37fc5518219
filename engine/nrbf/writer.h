#pragma once
// Writes an object graph the way the runtime's binary formatter does: header, libraries before
// their first use, the root object, then every referenced object in the order it was first
// referenced, and the message end. The runtime's deserializer reads the result into classes of the
// same names and fields.

#include <cstdint>
#include <vector>

#include "engine/nrbf/value.h"

namespace engine::nrbf {

struct WriteOptions {
    // Class records carry their member types, as the runtime writes by default. Without them,
    // member values are written in their boxed form and the reader has to know the classes.
    bool memberTypes = true;
};

// Ids are assigned as the runtime assigns them: the root is 1, then libraries and objects in the
// order they are met; objects written inline (value types) get negative ids. Equal text is written
// once per use, not shared. Throws std::invalid_argument for a graph it cannot write: a value that
// does not fit its declared type, a null in a primitive array, a back reference to no object.
std::vector<uint8_t> Write(const ClassObject& root, const WriteOptions& options = {});

}  // namespace engine::nrbf
