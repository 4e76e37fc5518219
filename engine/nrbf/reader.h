#pragma once
// Reads a serialized object graph whose root is a class object. Any byte sequence is safe to pass:
// a stream that is not valid raises FormatError naming the byte and the problem, and what a
// stream can make the reader allocate is bounded by the limits below.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/format_error.h"
#include "engine/nrbf/value.h"

namespace engine::nrbf {

// Objects nested inside one another, inline or by reference, counted from the root.
inline constexpr int kMaxDepth = 128;
// Members and array elements of one stream together (a run of nulls counts each null).
inline constexpr std::size_t kMaxElements = std::size_t{1} << 20;
// Text bytes one stream may produce, including copies made for references to the same text.
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 24;

// References are resolved after the whole stream is read, so they may point forwards. Objects
// referred to more than once are shared; a reference back to an enclosing object (a cycle) is kept
// as a BackReference. Members carry their declared types from the stream. Records not reachable
// from the root are checked and dropped.
ClassObject Read(std::span<const uint8_t> bytes);

}  // namespace engine::nrbf
