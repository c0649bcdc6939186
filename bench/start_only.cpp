// A run with no descent: the same start-up and stack size as the probe, then
// the same fault at once. What a whole run costs beyond this is the descent.
#include "platform/stack_reservation.hpp"

#include <csignal>

int main()
{
    apply_stack_reservation();
    std::raise(SIGSEGV);
}
