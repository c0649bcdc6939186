/*
 * Peels off hexadecimal digits from the lowest up and prepends each to the text in the shared
 * buffer.
 */
#include "text/grouped_hex.hpp"

#include "text/right_aligned.hpp"

#include <cstring>

char grouped_hex_buffer[GROUPED_HEX_CAPACITY + 1];

const char* format_grouped_hex(std::uintptr_t value)
{
    std::memset(grouped_hex_buffer, 0, sizeof grouped_hex_buffer);
    auto position = static_cast<std::int16_t>(GROUPED_HEX_CAPACITY);
    std::int16_t digits = 0;
    do {
        // The comma waits until another digit is due, so 1234 gets none in front.
        if (digits > 0 && digits % HEX_GROUP_DIGITS == 0) {
            position = static_cast<std::int16_t>(prepend_text(grouped_hex_buffer, position, ","));
        }
        const auto digit = static_cast<unsigned>(value & 0xFU);
        position =
            static_cast<std::int16_t>(prepend_formatted(grouped_hex_buffer, position, "%X", digit));
        value >>= 4U;
        ++digits;
    } while (value != 0);
    // A failed digit leaves the position negative through all later pieces, so one check at the
    // end is enough.
    return position >= 0 ? grouped_hex_buffer + position : nullptr;
}
