// Holds the built program's levels against what its compiler says of its
// frame: the step between two levels is the frame the compiler states plus
// what the call adds (built_frame_test.cpp reads the statement itself).
#include "platform/frame_pages.hpp"
#include "support/child_process.hpp"
#include "support/frame_abi.hpp"
#include "support/frame_set_up.hpp"
#include "support/probe_output.hpp"
#include "support/stated_frame.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ProbeFrame, StepIsTheStatedFramePlusWhatTheCallAdds)
{
    const std::vector<StatedFrame> frames =
        stated_frames_of_descend(read_text_file(FRAME_SIZES_PATH));
    ASSERT_EQ(frames.size(), 1U) << "the compiler states descend's frame once";
    const StatedFrame& frame = frames.front();
    const FrameAbi abi = frame_abi(
        read_frame_set_up(read_text_file(DESCEND_DISASSEMBLY_PATH)).format, BUILT_BY_CLANG);

    ChildSetup setup;
    const ProbeOutput out = parse_probe_output(run_child(STACK_PROBE_PATH, setup).output);
    ASSERT_GE(out.levels.size(), 2U);
    // Where the stack grows upward each level lies one frame higher.
    const long long step = STACK_GROWS_UP ? -level_step(out) : level_step(out);
    if (abi.stated_as_a_bound) {
        EXPECT_LE(step, frame.bytes) << frame.line;
        // The bound counts the most that one call pushes: printf's five
        // arguments, of which descend's own call pushes one.
        EXPECT_GE(step, frame.bytes - 4 * static_cast<long long>(sizeof(void*))) << frame.line;
    } else {
        EXPECT_EQ(step, frame.bytes + abi.unstated_by_call) << frame.line;
    }
}

} // namespace
