// Reads from objdump's disassembly of a function how the function sets up
// its stack frame: how far each instruction moves the stack pointer down,
// and whether the pages of a large frame are touched one by one.
#pragma once

#include <cstddef>
#include <string>

// The page size that probes of a large frame step by.
inline constexpr long long PROBE_PAGE_SIZE = 4096;

struct FrameSetUp {
    std::string format;          // objdump's file format, e.g. "elf64-littleaarch64"
    std::size_t stack_moves = 0; // instructions that move the stack pointer down
    std::string unprobed_move;   // the first that moves it by more than a page with
                                 // no page-by-page probe before it; empty if none
};

// Reads the instructions of the one function in `disassembly` up to its
// first call of anything but a stack-probing routine (___chkstk_ms) or a
// routine that reads the program counter (32-bit x86, SPARC). A move of the stack pointer by a
// register's value counts as more than a page. A page loop steps by one page
// and reads or writes memory. A move of more than a page is probed when a
// stack-probing routine was called before it, or a page loop that leaves
// the stack pointer alone touched the pages ahead of it (how far that loop
// reaches is not compared with the move). After a page loop that moves the
// stack pointer itself, only a move to a register's value (to where the
// loop stopped) may exceed a page. A loop that moves the stack pointer
// without touching memory is never probed.
FrameSetUp read_frame_set_up(const std::string& disassembly);
