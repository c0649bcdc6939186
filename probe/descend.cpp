/*
 * Each level holds a ballast array, prints the distance from first_stack_location to that array's
 * end and calls itself, so the location must be set before descend(0) runs.
 */
#include "probe/descend.hpp"

#include "platform/frame_pages.hpp"
#include "probe/address_text.hpp"
#include "probe/own_frame.hpp"

#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <cstring>

void* first_stack_location = nullptr;

namespace {

// Copies `text` with its terminator into one of a level's text buffers.
void copy_text(char (&slot)[TEXT_SLOT_SIZE], const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    assert(size <= TEXT_SLOT_SIZE);
    std::memcpy(slot, text, size);
}

} // namespace

// The descent has no base case: it ends only when the stack does.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
OWN_FRAME void descend(std::int32_t level)
{
    char ballast[BALLAST_SIZE];
    char top_text[TEXT_SLOT_SIZE];
    char bottom_text[TEXT_SLOT_SIZE];
    if constexpr (FRAME_PAGES_TOUCHED_BY_PROGRAM) {
        touch_pages_in_growth_order(ballast, BALLAST_SIZE);
    }
    keep_in_frame(ballast);

    const std::uintptr_t top = address_value(first_stack_location);
    const std::uintptr_t bottom = address_value(ballast + BALLAST_SIZE);
    // Each text is copied out at once because address_text reuses its result: the second call
    // would otherwise overwrite the first address.
    copy_text(top_text, address_text(top));
    copy_text(bottom_text, address_text(bottom));
    const auto distance = static_cast<std::intptr_t>(top - bottom);

    std::printf("Iteration = %3d:  Stack Top/Bottom/Bytes: %s  %s  %" PRIdPTR "\n", level, top_text,
                bottom_text, distance);
    // The next level may hit the end of the stack, and a line still in the buffer would die with
    // the process.
    std::fflush(stdout);
    descend(level + 1);
}
