// Keeping every level of the probe a real frame of its own.
//
// Nothing reads a level's ballast and the recursive call is a level's last
// act, so an optimiser may drop the array, inline a level into another,
// specialise copies for constant level numbers or turn the recursion into a
// loop. OWN_FRAME forbids inlining and cloning (and, for clang, calling the
// function as a jump); keep_in_frame makes the array's address escape, so
// the array must exist and stay alive across the recursive call, which
// therefore cannot become a jump either.
//
// They are insurance. The compilers this project is tested with (gcc 12 and
// clang 14 at -O0 to -Os and with link-time optimisation, and gcc 12 for
// each cross target) keep the whole frame and the real call without them:
// with both taken out, descend's frame is the same size on every target and
// the native builds reach the same levels with the same step. What they
// cost is an instruction or two around the recursive call. Should a compiler
// one day drop the ballast or reuse one frame for every level, the tests
// that run the program fail: they hold the step between levels to the
// ballast and the two text buffers at least, the level addresses to falling,
// and the count of levels to what the stack holds.
#pragma once

#if defined(__clang__)
#define OWN_FRAME __attribute__((noinline, not_tail_called))
#elif defined(__GNUC__)
#define OWN_FRAME __attribute__((noipa))
#elif defined(_MSC_VER)
#define OWN_FRAME __declspec(noinline)
#else
#define OWN_FRAME
#endif

// Tells the compiler that `memory` may be read and written by code it cannot see.
// (Not const: that it may be written is what it tells.)
// cppcheck-suppress constParameterPointer
inline void keep_in_frame(void* memory)
{
#if defined(__GNUC__)
    asm volatile("" : : "r"(memory) : "memory");
#else
    static void* volatile escape;
    escape = memory;
#endif
}
