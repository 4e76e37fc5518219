#include "engine/nrbf/format_error.h"

#include <fmt/format.h>

namespace engine::nrbf {

// fmt rather than string concatenation: g++ 12 warns falsely (-Wrestrict) on the concatenation.
FormatError::FormatError(std::size_t offset, const std::string& what)
    : std::runtime_error(fmt::format("invalid serialized stream at byte {}: {}", offset, what)), _offset(offset) {}

}  // namespace engine::nrbf
