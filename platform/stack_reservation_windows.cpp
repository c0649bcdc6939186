#include "platform/stack_reservation.hpp"

// On Windows the executable image asks for the reservation (the linker's
// stack size option), and the main thread's stack is made that size before
// the program starts.
void apply_stack_reservation() {}
