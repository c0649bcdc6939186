#include "platform/stack_reservation.hpp"

#include <sys/resource.h>

// Linux sizes the main thread's stack by the soft RLIMIT_STACK and checks each
// growth of the stack against it when the growth happens, so setting it here
// takes effect for the rest of this process. The soft limit may not exceed
// the hard one.
void apply_stack_reservation()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) {
        return;
    }
    limit.rlim_cur = STACK_RESERVATION;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < limit.rlim_cur) {
        limit.rlim_cur = limit.rlim_max;
    }
    setrlimit(RLIMIT_STACK, &limit);
}
