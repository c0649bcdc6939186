#include "platform/stack_limit_linux.hpp"
#include "platform/stack_reservation.hpp"

// Linux sizes the main thread's stack by the soft RLIMIT_STACK and checks each
// growth of the stack against it when the growth happens, so setting it here
// takes effect for the rest of this process. The soft limit may not exceed
// the hard one.
rlimit stack_limit_for_reservation(rlimit current)
{
    current.rlim_cur = STACK_RESERVATION;
    if (current.rlim_max != RLIM_INFINITY && current.rlim_max < current.rlim_cur) {
        current.rlim_cur = current.rlim_max;
    }
    return current;
}

void apply_stack_reservation()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) {
        return;
    }
    limit = stack_limit_for_reservation(limit);
    setrlimit(RLIMIT_STACK, &limit);
}
