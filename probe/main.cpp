// stack-probe: shows how far the main thread's stack reaches by descending
// through it one large frame at a time until the stack-overflow fault ends
// the process.
#include "platform/stack_reservation.hpp"
#include "probe/address_text.hpp"
#include "probe/descend.hpp"

#include <cstdint>
#include <cstdio>

int main(int /*argc*/, char** /*argv*/, char** /*envp*/)
{
    apply_stack_reservation();
    std::int32_t first_local;
    first_stack_location = &first_local;

    std::printf("First location on stack: %s\n", address_text(address_value(first_stack_location)));
    std::fflush(stdout);
    descend(0);
}
