/*
 * Picks a frame convention by the first matching fragment of the format name, changing only what
 * differs from FrameAbi's defaults.
 */
#include "support/frame_abi.hpp"

FrameAbi frame_abi(const std::string& format, bool clang)
{
    const auto named = [&](const char* part) { return format.find(part) != std::string::npos; };
    FrameAbi abi;
    if (named("x86-64")) {
        abi.unstated_by_call = clang ? 8 : 0;
    } else if (named("i386")) {
        abi.unstated_by_call = clang ? 4 : 0;
    } else if (named("m68k")) {
        abi.alignment = 4;
        abi.stated_as_a_bound = true;
    } else if (named("arm") || named("s390") || (named("elf32-trad") && named("mips"))) {
        // "elf32-tradbigmips" gets 8 here, while "elf64-tradbigmips" keeps 16.
        abi.alignment = 8;
    } else if (named("hppa")) {
        abi.alignment = 64;
    }
    return abi;
}
