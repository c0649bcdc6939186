// The stack limit that gives the main thread its reservation on Linux.
#pragma once

#include <sys/resource.h>

// `current` with its soft limit made STACK_RESERVATION, or the hard limit
// where that is lower; the hard limit stays as it is, finite or not.
rlimit stack_limit_for_reservation(rlimit current);
