// The physical floor of a probe run: the same stack, frames of the same size
// set up page by page from their top, the same fault at the end, and no
// formatting or output at all.
#include "platform/stack_reservation.hpp"
#include "probe/descend.hpp"
#include "probe/own_frame.hpp"

#include <cstdint>

namespace {

#if defined(__clang__)
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
[[noreturn]] OWN_FRAME void sink(std::int32_t level)
{
    char ballast[BALLAST_SIZE];
    char texts[2 * TEXT_SLOT_SIZE];
    keep_in_frame(ballast);
    keep_in_frame(texts);
    sink(level + 1);
}

} // namespace

int main()
{
    apply_stack_reservation();
    sink(0);
}
