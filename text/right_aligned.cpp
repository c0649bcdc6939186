/*
 * Prepends pieces to a text, using the returned position as both write offset and failure mark.
 */
#include "text/right_aligned.hpp"

#include "text/scratch_block.hpp"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

std::int32_t prepend_text(char* buffer, std::int32_t position, const char* text)
{
    assert(buffer != nullptr && text != nullptr);
    const auto length = static_cast<std::int32_t>(std::strlen(text));
    const std::int32_t start = position - length;
    if (start >= 0) {
        std::memcpy(buffer + start, text, static_cast<std::size_t>(length));
    }
    return start;
}

// printf-style arguments are this function's interface.
// NOLINTNEXTLINE(cert-dcl50-cpp)
std::int32_t prepend_formatted(char* buffer, std::int32_t position, const char* format, ...)
{
    assert(format != nullptr);
    // Below both 0 and the old position: 5 gives -1, and -3 gives -4.
    const std::int32_t failed = std::min(position, 0) - 1;
    char* block = take_scratch_block();
    if (block == nullptr) {
        return failed;
    }
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(block, FORMAT_SCRATCH_SIZE, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole piece needs, without its terminator: 511 fits, 512
    // was cut short. A negative length is a formatting error.
    const bool fits = length >= 0 && static_cast<std::size_t>(length) < FORMAT_SCRATCH_SIZE;
    const std::int32_t result = fits ? prepend_text(buffer, position, block) : failed;
    // Reached whether or not the piece fitted, and only after prepend_text has copied from the
    // block.
    release_scratch_block(block);
    return result;
}
