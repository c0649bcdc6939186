#include "probe/descend.hpp"

#include "probe/address_text.hpp"
#include "probe/own_frame.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>

void* first_stack_location = nullptr;

// The descent has no base case: it ends only when the stack does.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
OWN_FRAME void descend(std::int32_t level)
{
    char ballast[BALLAST_SIZE];
    char top_text[TEXT_SLOT_SIZE];
    char bottom_text[TEXT_SLOT_SIZE];
    keep_in_frame(ballast);

    const std::uintptr_t top = address_value(first_stack_location);
    const std::uintptr_t bottom = address_value(ballast + BALLAST_SIZE);
    std::strcpy(top_text, address_text(top));
    std::strcpy(bottom_text, address_text(bottom));
    const auto distance = static_cast<std::intptr_t>(top - bottom);

    std::printf("Iteration = %3d:  Stack Top/Bottom/Bytes: %s  %s  %" PRIdPTR "\n", level, top_text,
                bottom_text, distance);
    std::fflush(stdout);
    descend(level + 1);
}
