// Renders a value as upper-case hexadecimal digits grouped in fours by
// commas, counted from the right: 12FF7C shows as 12,FF7C.
#pragma once

#include <cstddef>
#include <cstdint>

// Characters the shared text buffer holds, not counting its terminator.
inline constexpr std::size_t GROUPED_HEX_CAPACITY = 24;

// Digits in one comma-separated group.
inline constexpr int HEX_GROUP_DIGITS = 4;

// The buffer every call clears and builds its text in, from the right: the
// text ends just before its last byte, which stays the terminator.
extern char grouped_hex_buffer[GROUPED_HEX_CAPACITY + 1];

// Returns the grouped text of `value` ("0" for zero) inside one static
// buffer that every call clears and overwrites, so the text is valid only
// until the next call. Returns null when a digit could not be formatted.
// Not reentrant.
const char* format_grouped_hex(std::uintptr_t value);
