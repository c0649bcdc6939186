// Reads descend's frame from the built program without running it, on the
// build machine: how its disassembly sets the frame up, and what the
// compiler states of its size.
#include "platform/frame_pages.hpp"
#include "support/frame_abi.hpp"
#include "support/frame_set_up.hpp"
#include "support/stated_frame.hpp"

#include <gtest/gtest.h>

namespace {

// Where the build has the probe touch its frames' pages itself
// (STACK_PROBE_TOUCH_PAGES), the compiler is one that sets up a large frame
// in one step; FramePages.* hold the probe's own touching to its order.
TEST(BuiltFrame, LargeFrameIsTouchedPageByPageAsItIsSetUp)
{
    const FrameSetUp set_up = read_frame_set_up(read_text_file(DESCEND_DISASSEMBLY_PATH));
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

// The compiler states descend's frame once, as its target's convention
// states frames (one fixed size, or a bound), and that frame, with what
// the call adds, keeps the convention's alignment.
TEST(BuiltFrame, StatedFrameIsOneSizeInTheTargetsAlignment)
{
    const std::vector<StatedFrame> frames =
        stated_frames_of_descend(read_text_file(FRAME_SIZES_PATH));
    ASSERT_EQ(frames.size(), 1U) << "the compiler states descend's frame once";
    const StatedFrame& frame = frames.front();
    const std::string format = read_frame_set_up(read_text_file(DESCEND_DISASSEMBLY_PATH)).format;
    const FrameAbi abi = frame_abi(format, BUILT_BY_CLANG);
    EXPECT_EQ(frame.kind, abi.stated_as_a_bound ? "dynamic,bounded" : "static")
        << frame.line << " (" << format << ")";
    EXPECT_EQ((frame.bytes + abi.unstated_by_call) % abi.alignment, 0)
        << frame.line << " (" << format << ", frames of " << abi.alignment << " bytes)";
}

} // namespace
