#pragma once
// The one failure a reader reports: the stream is not a valid serialized graph.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine::nrbf {

class FormatError : public std::runtime_error {
public:
    // offset: the byte of the stream where the problem was found.
    FormatError(std::size_t offset, const std::string& what);

    std::size_t Offset() const { return _offset; }

private:
    std::size_t _offset;
};

}  // namespace engine::nrbf
