#include "engine/nrbf/format_error.h"

namespace engine::nrbf {

FormatError::FormatError(std::size_t offset, const std::string& what)
    : std::runtime_error("invalid serialized stream at byte " + std::to_string(offset) + ": " + what),
      _offset(offset) {}

}  // namespace engine::nrbf
