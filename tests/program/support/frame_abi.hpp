// What a target's calling convention does to a frame, as the tests that hold
// descend's frame need it, looked up by the name objdump gives the built
// program's file format ("elf64-x86-64", "elf32-m68k", "pei-i386").
#pragma once

#include <string>

struct FrameAbi {
    // What one call adds to a level beyond the frame its compiler states.
    long long unstated_by_call = 0;
    // The multiple each level's frame, with what its call adds, is kept to.
    long long alignment = 16;
    // Whether the compiler states a bound for the frame ("dynamic,bounded")
    // rather than one fixed size ("static").
    bool stated_as_a_bound = false;
};

// The frame conventions of the file format `format`, built by clang where
// `clang` is true (else gcc):
//
// - x86 and x86-64, x32 among them (Linux and Windows): `call` pushes the
//   return address, 4 bytes on 32-bit x86 and 8 on x86-64, x32 included,
//   whose pointers are 4 bytes but whose return addresses are pushed as 8.
//   gcc counts it in the frame it states; clang states the frame below it.
//   The stack is 16-byte aligned at every call (the x86-64 ABIs ask for it;
//   on 32-bit x86 it is gcc's default), so the frame with its return
//   address is a multiple of 16.
// - AArch64, 32-bit ARM, POWER, IBM Z, MIPS, RISC-V, SPARC, Alpha and
//   PA-RISC: the call leaves the return address in a register (x30, lr, LR,
//   r14, ra, %o7, ra, rp), and descend saves it inside its own frame, which
//   the stated figure holds. The callee's save areas that these ABIs put in
//   the caller's frame (the back chain and return address words on POWER,
//   the 160-byte register save area on IBM Z, the register window save area
//   on SPARC, the frame marker on PA-RISC) are part of descend's frame and
//   of its figure too. The call adds nothing; the ABIs round each frame to
//   16 bytes, to 8 on 32-bit ARM (AAPCS), IBM Z and 32-bit MIPS (o32), and
//   to 64 on PA-RISC.
// - m68k: `bsr` pushes the return address, and the argument of every call
//   is pushed in front of it, so gcc states a bound for the frame (the most
//   that its calls push), not a fixed size. The step is the frame without
//   its calls' arguments, plus descend's own argument and the return
//   address: 4 bytes each; frames are rounded to 4 bytes only.
FrameAbi frame_abi(const std::string& format, bool clang);
