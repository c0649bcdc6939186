// Builds a text from its end towards its beginning inside a buffer the caller owns.
//
// The caller clears the buffer and starts at the offset of the byte that is to
// stay the terminator; each call puts one piece directly in front of the text
// built so far and returns the offset where the text now begins. A negative
// offset means a piece did not fit; every later call then writes nothing and
// returns an offset that is lower still (or the same, for an empty piece).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define RIGHT_ALIGNED_PRINTF_LIKE(format_index, first_arg)                                         \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define RIGHT_ALIGNED_PRINTF_LIKE(format_index, first_arg)
#endif

// Size of the heap block that prepend_formatted formats one piece into.
inline constexpr std::size_t FORMAT_SCRATCH_SIZE = 512;

// Copies `text`, without its terminator, to end just before `position` and
// returns `position` minus the length of `text`; writes nothing when that is
// negative. The caller makes `buffer` hold at least `position` bytes.
std::int32_t prepend_text(char* buffer, std::int32_t position, const char* text);

// Formats the arguments by `format` into one scratch block of
// FORMAT_SCRATCH_SIZE bytes, prepends that text like prepend_text and
// releases the block. When no block can be had, or the piece does not fit in
// it, writes nothing and returns a negative position below 0 and `position`.
std::int32_t prepend_formatted(char* buffer, std::int32_t position, const char* format, ...)
    RIGHT_ALIGNED_PRINTF_LIKE(3, 4);
