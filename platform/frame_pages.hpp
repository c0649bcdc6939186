// Touching each page of a large frame in the order the stack grows, as the
// system expects of every frame larger than a page. Most compilers do it
// while they set up the frame; where the compiler cannot (it moves the
// stack pointer past the whole frame in one step), the build sets
// STACK_PROBE_TOUCH_PAGES and a level touches its ballast's pages itself,
// first thing, so that a frame reaching past the stack's guard page into
// whatever is mapped beyond it faults in the guard page instead of landing
// there.
#pragma once

#include <cstddef>

#ifndef STACK_PROBE_TOUCH_PAGES
#error "the build defines STACK_PROBE_TOUCH_PAGES, 1 where the program touches its frames' pages"
#endif
#ifndef STACK_PROBE_STACK_GROWS_UP
#error "the build defines STACK_PROBE_STACK_GROWS_UP, 1 where the stack grows upward"
#endif

// Whether the stack grows toward higher addresses on this target.
inline constexpr bool STACK_GROWS_UP = STACK_PROBE_STACK_GROWS_UP != 0;

// Whether each level touches its frame's pages itself: the compiler of this
// build sets up a large frame in one step.
inline constexpr bool FRAME_PAGES_TOUCHED_BY_PROGRAM = STACK_PROBE_TOUCH_PAGES != 0;

// The distance between two touches: the smallest page size of the targets.
inline constexpr std::size_t FRAME_TOUCH_STEP = 4096;

// Writes one byte in every FRAME_TOUCH_STEP bytes of the `size` bytes at
// `memory` (size > 0), beginning at the end the stack reaches first: its
// last byte where the stack grows downward, its first where it grows
// upward; and the byte at the other end last, so that a last page the
// steps pass over holding only a few of the bytes is touched too. Inlined,
// so that no call of its own stores below the frame first. Nothing reads
// the bytes written.
[[gnu::always_inline]] inline void touch_pages_in_growth_order(void* memory, std::size_t size)
{
    auto* bytes = static_cast<volatile unsigned char*>(memory);
    if constexpr (STACK_GROWS_UP) {
        for (std::size_t offset = 0; offset < size; offset += FRAME_TOUCH_STEP) {
            bytes[offset] = 0;
        }
        bytes[size - 1] = 0;
    } else {
        for (std::size_t left = size; left > 0;
             left -= left > FRAME_TOUCH_STEP ? FRAME_TOUCH_STEP : left) {
            bytes[left - 1] = 0;
        }
        bytes[0] = 0;
    }
}
