// Runs the built probe to its end and holds its output against the line
// formats and the arithmetic of the descent.
#include "platform/frame_pages.hpp"
#include "probe/descend.hpp"
#include "support/child_process.hpp"
#include "support/probe_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The default build is held to its figures written out: a stack of 1 MiB,
// a ballast of 52,428 bytes (the integer part of 1,048,576 / 20), a step of
// at least 52,492 bytes between levels (the ballast and two 32-byte text
// buffers) and 19 levels. A build for another stack size is held to the
// same arithmetic worked out from its own constants.
constexpr bool DEFAULT_STACK = STACK_RESERVATION == 1'048'576;
constexpr std::int64_t BALLAST_BYTES =
    DEFAULT_STACK ? 52'428 : static_cast<std::int64_t>(STACK_RESERVATION / 20);
constexpr std::int64_t MIN_STEP = DEFAULT_STACK ? 52'492 : BALLAST_SIZE + 2 * TEXT_SLOT_SIZE;
constexpr std::int64_t DEFAULT_STACK_LEVELS = 19;
// What a level's frame may add on top of that: saved registers, the return
// address, call arguments and alignment. Measured: 52 to 128 bytes with gcc
// 12, clang 14 and MinGW-w64 at every optimisation level.
constexpr std::int64_t MAX_FRAME_OVERHEAD = 512;
// Level 0 sits just below the entry function's first local. Where the stack
// grows upward, level 0's ballast lies between the two as well.
constexpr std::int64_t MAX_LEVEL_ZERO_DISTANCE = 4096;

// One level's frame, in bytes: the distance grows by it from one level to
// the next, and falls by it where the stack grows upward.
std::int64_t frame_step(const ProbeOutput& out)
{
    return STACK_GROWS_UP ? -level_step(out) : level_step(out);
}

std::uint64_t value_of(const std::string& text)
{
    const std::optional<std::uint64_t> value = parse_grouped_hex(text);
    EXPECT_TRUE(value.has_value()) << "not grouped hexadecimal: " << text;
    return value.value_or(0);
}

class ProbeRun : public testing::TestWithParam<OutputRoute> {
  protected:
    static ChildResult run()
    {
        ChildSetup setup;
        setup.route = GetParam();
        return run_child(STACK_PROBE_PATH, setup);
    }
};

TEST_P(ProbeRun, EndsByTheStackOverflowFault)
{
    const ChildResult result = run();
    EXPECT_TRUE(ended_by_stack_overflow(result)) << describe_end(result);
}

TEST_P(ProbeRun, EveryLineHasItsFormatAndNoneIsCutShort)
{
    const ProbeOutput out = parse_probe_output(run().output);
    EXPECT_TRUE(out.start_text.has_value());
    EXPECT_TRUE(out.malformed.empty()) << "first bad line: " << out.malformed.front();
    EXPECT_FALSE(out.ends_in_partial_line);
    ASSERT_FALSE(out.levels.empty());
    for (std::size_t i = 0; i < out.levels.size(); ++i) {
        EXPECT_EQ(out.levels[i].level, static_cast<int>(i));
    }
}

TEST_P(ProbeRun, LinesAgreeWithEachOtherAndWithTheArithmetic)
{
    const ProbeOutput out = parse_probe_output(run().output);
    ASSERT_TRUE(out.start_text.has_value());
    ASSERT_GE(out.levels.size(), 2U);
    const std::uint64_t first = value_of(*out.start_text);

    std::uint64_t previous_bottom = first;
    for (const LevelLine& line : out.levels) {
        SCOPED_TRACE("level " + std::to_string(line.level));
        EXPECT_EQ(line.top_text, *out.start_text);
        const std::uint64_t bottom = value_of(line.bottom_text);
        if (STACK_GROWS_UP) {
            EXPECT_GT(bottom, previous_bottom) << "the stack grows upward";
        } else {
            EXPECT_LT(bottom, previous_bottom) << "the stack grows downward";
        }
        EXPECT_EQ(line.distance, static_cast<std::int64_t>(first - bottom));
        previous_bottom = bottom;
    }
}

TEST_P(ProbeRun, EveryLevelIsOneFrameOfTheSameSize)
{
    const ProbeOutput out = parse_probe_output(run().output);
    ASSERT_GE(out.levels.size(), 2U);
    if (STACK_GROWS_UP) {
        EXPECT_LT(out.levels[0].distance, -BALLAST_BYTES);
        EXPECT_GT(out.levels[0].distance, -BALLAST_BYTES - MAX_LEVEL_ZERO_DISTANCE);
    } else {
        EXPECT_GT(out.levels[0].distance, 0);
        EXPECT_LT(out.levels[0].distance, MAX_LEVEL_ZERO_DISTANCE);
    }

    const std::int64_t step = frame_step(out);
    EXPECT_GE(step, MIN_STEP);
    EXPECT_LE(step, MIN_STEP + MAX_FRAME_OVERHEAD);
    for (std::size_t i = 1; i < out.levels.size(); ++i) {
        EXPECT_EQ(out.levels[i].distance - out.levels[i - 1].distance, level_step(out))
            << "level " << i;
    }
}

TEST_P(ProbeRun, ReachesAsManyLevelsAsTheStackHolds)
{
    const ProbeOutput out = parse_probe_output(run().output);
    ASSERT_GE(out.levels.size(), 2U);
    const std::int64_t step = frame_step(out);
    ASSERT_GT(step, 0);
    // With a small environment, what lies above the first location takes far
    // less than the part of a frame by which the frames fall short of the
    // stack, so the count is what whole frames fit.
    const std::int64_t levels =
        DEFAULT_STACK ? DEFAULT_STACK_LEVELS : static_cast<std::int64_t>(STACK_RESERVATION) / step;
    EXPECT_EQ(static_cast<std::int64_t>(out.levels.size()), levels);
}

TEST(ProbeFigures, BallastIsATwentiethOfTheStack)
{
    EXPECT_EQ(static_cast<std::int64_t>(BALLAST_SIZE), BALLAST_BYTES);
}

#if !defined(_WIN32)
// The pipe shows each write of the probe apart: every line must come out in
// one write of its own, so that a reader of a pipe never sees half a line.
TEST(ProbeRunWrites, EachWriteIsOneWholeLine)
{
    const ChildResult result = run_child(STACK_PROBE_PATH, {});
    ASSERT_GE(result.writes.size(), 3U);
    for (std::size_t i = 0; i < result.writes.size(); ++i) {
        const std::string& written = result.writes[i];
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << "write " << i;
        EXPECT_EQ(written.back(), '\n') << "write " << i << ": " << written;
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Routes, ProbeRun, testing::Values(OutputRoute::pipe, OutputRoute::file),
                         [](const testing::TestParamInfo<OutputRoute>& info) {
                             return std::string(route_name(info.param));
                         });

} // namespace
