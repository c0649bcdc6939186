// Turning an address into the text a line shows.
#pragma once

#include "text/grouped_hex.hpp"

#include <cstdint>

// The address as the unsigned integer that is formatted and subtracted.
inline std::uintptr_t address_value(const void* address)
{
    return reinterpret_cast<std::uintptr_t>(address);
}

// The grouped hexadecimal text of `value`, or "?" when it could not be made.
// Valid until the next call.
inline const char* address_text(std::uintptr_t value)
{
    const char* text = format_grouped_hex(value);
    return text != nullptr ? text : "?";
}
