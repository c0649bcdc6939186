// The size of the main thread's stack that the probe descends through.
#pragma once

#include <cstddef>

#ifndef STACK_PROBE_RESERVATION
#error "the build defines STACK_PROBE_RESERVATION, the stack size in bytes"
#endif

// Bytes of stack the process keeps for its main thread.
inline constexpr std::size_t STACK_RESERVATION = STACK_PROBE_RESERVATION;

// Makes the main thread's stack STACK_RESERVATION bytes, or as much of that
// as the system allows, before the first frame is measured. Where the
// executable image itself asks for the reservation this does nothing.
void apply_stack_reservation();
