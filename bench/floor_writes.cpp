// The floor of a probe run that writes what a correct probe must write: the
// same stack and frames as the silent floor, and for every line the probe
// prints a line of the same length, put out with one write(2) before the next
// level, without formatting it.
#include "platform/stack_reservation.hpp"
#include "probe/descend.hpp"
#include "probe/own_frame.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

// Longer than any line the probe prints: spaces, then the line's end.
constexpr std::size_t LINE_CAPACITY = 128;
constexpr auto blank_line = [] {
    std::array<char, LINE_CAPACITY> line{};
    line.fill(' ');
    line.back() = '\n';
    return line;
}();

// The fixed text of the probe's lines, the parts that hold no value.
constexpr std::size_t START_TEXT = sizeof "First location on stack: \n" - 1;
constexpr std::size_t LEVEL_TEXT = sizeof "Iteration = :  Stack Top/Bottom/Bytes:     \n" - 1;

// The address of the entry function's first local, as the probe notes it.
std::uintptr_t top_of_stack = 0;

std::size_t digit_count(std::uintmax_t value, unsigned base)
{
    std::size_t digits = 1;
    for (; value >= base; value /= base) {
        ++digits;
    }
    return digits;
}

// Length of an address's grouped hexadecimal text: digits and a comma
// before each full group of four that has digits to its left.
std::size_t grouped_hex_length(std::uintptr_t value)
{
    const std::size_t digits = digit_count(value, 16);
    return digits + (digits - 1) / static_cast<std::size_t>(HEX_GROUP_DIGITS);
}

std::size_t distance_length(std::intptr_t distance)
{
    const bool negative = distance < 0;
    const auto magnitude = negative ? 0 - static_cast<std::uintmax_t>(distance)
                                    : static_cast<std::uintmax_t>(distance);
    return digit_count(magnitude, 10) + (negative ? 1 : 0);
}

// Writes a blank line of `length` bytes, its end included, in one call.
void write_line(std::size_t length)
{
    const ssize_t written =
        write(STDOUT_FILENO, blank_line.data() + LINE_CAPACITY - length, length);
    static_cast<void>(written); // as the probe, carry on whether or not it was written
}

#if defined(__clang__)
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
[[noreturn]] OWN_FRAME void sink(std::int32_t level)
{
    char ballast[BALLAST_SIZE];
    char texts[2 * TEXT_SLOT_SIZE];
    keep_in_frame(ballast);
    keep_in_frame(texts);

    const std::uintptr_t top = top_of_stack;
    const auto bottom = reinterpret_cast<std::uintptr_t>(ballast + BALLAST_SIZE);
    const std::size_t level_width = digit_count(static_cast<std::uint32_t>(level), 10);
    write_line(LEVEL_TEXT + (level_width < 3 ? 3 : level_width) + grouped_hex_length(top) +
               grouped_hex_length(bottom) +
               distance_length(static_cast<std::intptr_t>(top - bottom)));
    sink(level + 1);
}

} // namespace

int main()
{
    apply_stack_reservation();
    std::int32_t first_local;
    // main never returns, so first_local outlives every use of its address.
    // cppcheck-suppress danglingLifetime
    top_of_stack = reinterpret_cast<std::uintptr_t>(&first_local);
    // cppcheck-suppress danglingLifetime
    write_line(START_TEXT + grouped_hex_length(top_of_stack));
    sink(0);
}
