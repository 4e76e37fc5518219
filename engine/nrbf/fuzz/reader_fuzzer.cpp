// Any input must either read or raise FormatError. What reads must write again (unless the writer
// refuses a graph it cannot express), read back, and write to the same bytes a second time.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/nrbf/dictionary.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"

using namespace engine::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ClassObject root;
    try {
        root = Read({data, size});
    } catch (const FormatError&) {
        return 0;
    }
    for (const Member& m : root.members) {
        if (const ClassObject* o = m.value.Object()) ReadStringIntDictionary(*o);
    }

    std::vector<uint8_t> first;
    try {
        first = Write(root);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    ClassObject again = Read(first);
    if (Write(again) != first) std::abort();
    return 0;
}
