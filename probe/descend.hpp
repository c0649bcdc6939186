// One level of the stack probe and what every level shares.
#pragma once

#include "platform/stack_reservation.hpp"
#include "text/grouped_hex.hpp"

#include <cstddef>
#include <cstdint>

// How many levels' ballasts make up the stack: each holds a twentieth of it.
// The build reads the figure from this line for the manual page and the
// package description (cmake/manual_figures.cmake).
inline constexpr std::size_t BALLASTS_PER_STACK = 20;

// Stack space each level holds and the program never uses (setting up the
// frame touches each of its pages once).
inline constexpr std::size_t BALLAST_SIZE = STACK_RESERVATION / BALLASTS_PER_STACK;

// Size of each of a level's two text buffers.
inline constexpr std::size_t TEXT_SLOT_SIZE = 32;

static_assert(GROUPED_HEX_CAPACITY < TEXT_SLOT_SIZE, "a level's buffer holds any grouped text");

// Address of the entry function's first local, near the top of the stack.
// Written once before the first level; read by every level.
extern void* first_stack_location;

// Prints the line of level `level`, then calls itself with the next level,
// until the stack is exhausted and the fault ends the process.
[[noreturn]] void descend(std::int32_t level);
