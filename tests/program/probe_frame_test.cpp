// Holds the built program's levels against what its compiler says of them:
// the frame of descend is set up page by page, and the step between two
// levels is the frame the compiler states plus what the call adds.
#include "platform/frame_pages.hpp"
#include "support/child_process.hpp"
#include "support/frame_set_up.hpp"
#include "support/probe_output.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

std::string read_file(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

// The compiler's statement of one frame: "PLACE:FUNCTION<tab>BYTES<tab>KIND".
struct StatedFrame {
    std::string line;
    long long bytes = 0;
    std::string kind; // "static": one fixed size
};

// The statements of descend's frame in `report`, however the compiler
// names it ("void descend(int32_t)", "descend", "_Z7descendi").
std::vector<StatedFrame> stated_frames_of_descend(const std::string& report)
{
    static const std::regex entry(
        R"(^(.*(?:[:\s]descend(?:\(.*\))?|_Z7descendi[.\w]*))\t(\d+)\t(\S+)\r?$)");
    std::vector<StatedFrame> frames;
    std::istringstream lines(report);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, entry)) {
            frames.push_back({line, std::stoll(match[2]), match[3]});
        }
    }
    return frames;
}

// What one call of descend adds to a level beyond the frame its compiler
// states, and the alignment each level's frame keeps.
//
// - x86 and x86-64 (Linux and Windows): `call` pushes the return address,
//   4 or 8 bytes, onto the stack. gcc counts it in the frame it states;
//   clang states the frame below it. The stack is 16-byte aligned at every
//   call (the x86-64 ABIs ask for it; on 32-bit x86 it is gcc's default), so
//   the frame with its return address is a multiple of 16.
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
constexpr long long RETURN_ADDRESS_NOT_STATED =
#if (defined(__i386__) || defined(__x86_64__)) && defined(__clang__)
    sizeof(void*);
#else
    0;
#endif

constexpr long long frame_alignment()
{
#if defined(__m68k__)
    return 4;
#elif defined(__arm__) || defined(__s390x__) || (defined(__mips__) && _MIPS_SIM == _ABIO32)
    return 8;
#elif defined(__hppa__)
    return 64;
#else
    return 16;
#endif
}
constexpr long long FRAME_ALIGNMENT = frame_alignment();

// Whether the compiler states a bound for the frame rather than its size.
constexpr bool FRAME_STATED_AS_A_BOUND =
#if defined(__m68k__)
    true;
#else
    false;
#endif

TEST(ProbeFrame, StepIsTheStatedFramePlusWhatTheCallAdds)
{
    const std::vector<StatedFrame> frames = stated_frames_of_descend(read_file(FRAME_SIZES_PATH));
    ASSERT_EQ(frames.size(), 1U) << "the compiler states descend's frame once";
    const StatedFrame& frame = frames.front();

    ChildSetup setup;
    const ProbeOutput out = parse_probe_output(run_child(STACK_PROBE_PATH, setup).output);
    ASSERT_GE(out.levels.size(), 2U);
    // Where the stack grows upward each level lies one frame higher.
    const long long step = STACK_GROWS_UP ? -level_step(out) : level_step(out);
    if (FRAME_STATED_AS_A_BOUND) {
        EXPECT_EQ(frame.kind, "dynamic,bounded") << frame.line;
        EXPECT_LE(step, frame.bytes) << frame.line;
        // The bound counts the most that one call pushes: printf's five
        // arguments, of which descend's own call pushes one.
        EXPECT_GE(step, frame.bytes - 4 * static_cast<long long>(sizeof(void*))) << frame.line;
    } else {
        EXPECT_EQ(frame.kind, "static") << frame.line;
        EXPECT_EQ(step, frame.bytes + RETURN_ADDRESS_NOT_STATED) << frame.line;
    }
    EXPECT_EQ(step % FRAME_ALIGNMENT, 0) << "step " << step;
}

// Where the build has the probe touch its frames' pages itself
// (STACK_PROBE_TOUCH_PAGES), the compiler is one that sets up a large frame
// in one step; FramePages.* hold the probe's own touching to its order.
TEST(ProbeFrame, LargeFrameIsTouchedPageByPageAsItIsSetUp)
{
    const FrameSetUp set_up = read_frame_set_up(read_file(DESCEND_DISASSEMBLY_PATH));
    ASSERT_GT(set_up.stack_moves, 0U) << "no move of the stack pointer read for " << set_up.format;
    if (FRAME_PAGES_TOUCHED_BY_PROGRAM) {
        EXPECT_NE(set_up.unprobed_move, "")
            << "the compiler probes descend's frame itself: the build need not touch its pages";
    } else {
        EXPECT_EQ(set_up.unprobed_move, "")
            << "built for " << BUILT_FOR << ", descend moves the stack pointer down by more than "
            << "a page without touching each page, and the build does not touch them itself";
    }
}

} // namespace
