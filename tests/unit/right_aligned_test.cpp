/*
 * Checks both ways of putting a piece in front of a right-aligned text: prepend_text directly, and
 * prepend_formatted by way of a scratch block. Buffers are filled with a marker character, so
 * comparing the whole buffer shows stray writes as well as missing ones. Returned positions are
 * checked along with the bytes, because a negative position is the only sign of failure and has to
 * survive later calls. Tests that count or refuse blocks use fixtures that reset the shared counts
 * first.
 */
#include "support/scripted_scratch_block.hpp"
#include "text/right_aligned.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// No piece in these tests contains this character, so wherever it remains, nothing was written.
constexpr char UNTOUCHED = '#';

// One call on an eight-byte buffer. The expected position is the old one minus the piece's length,
// even when it drops below 0 and nothing is written.
struct PrependCase {
    const char* name;
    std::int32_t position;
    const char* piece;
    std::int32_t expected_position;
    std::string expected_buffer; // all eight bytes afterwards
};

void PrintTo(const PrependCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrependText : public testing::TestWithParam<PrependCase> {};

TEST_P(PrependText, WritesOnlyWhatFitsInFrontOfPosition)
{
    const PrependCase& c = GetParam();
    std::string buffer(8, UNTOUCHED);
    EXPECT_EQ(prepend_text(buffer.data(), c.position, c.piece), c.expected_position);
    EXPECT_EQ(buffer, c.expected_buffer);
}

// The cases lie around the point where the result reaches 0: from 5, five characters give 0 and
// are written, while six give -1 and leave the buffer alone. An empty piece returns the position
// unchanged, even a negative one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrependText,
    testing::Values(PrependCase{"piece_before_position", 5, "ab", 3, "###ab###"},
                    PrependCase{"piece_exactly_as_long_as_position", 5, "abcde", 0, "abcde###"},
                    PrependCase{"piece_one_too_long", 5, "abcdef", -1, "########"},
                    PrependCase{"empty_piece", 5, "", 5, "########"},
                    PrependCase{"empty_piece_at_zero", 0, "", 0, "########"},
                    PrependCase{"any_piece_at_zero", 0, "a", -1, "########"},
                    PrependCase{"negative_position", -3, "ab", -5, "########"},
                    PrependCase{"empty_piece_at_negative", -3, "", -3, "########"}),
    [](const testing::TestParamInfo<PrependCase>& info) { return std::string(info.param.name); });

TEST(PrependText, BuildsFromTheEndAndStopsAtTheFirstPieceThatDoesNotFit)
{
    std::string buffer(6, UNTOUCHED);
    std::int32_t position = 4;
    position = prepend_text(buffer.data(), position, "cd");
    position = prepend_text(buffer.data(), position, "b");
    EXPECT_EQ(position, 1);
    // Only one byte is free in front of "bcd", so two characters give 1 - 2 = -1 and not even the
    // "y" is written.
    position = prepend_text(buffer.data(), position, "xy");
    EXPECT_EQ(position, -1);
    // This piece would have fitted in the free byte, but the position is already negative: -1 - 1
    // = -2. A text that lost a piece therefore never gains a later one.
    position = prepend_text(buffer.data(), position, "a");
    EXPECT_EQ(position, -2);
    EXPECT_EQ(buffer, "#bcd##");
}

class PrependFormatted : public testing::Test {
  protected:
    void SetUp() override
    {
        reset_scratch_blocks();
    }
};

TEST_F(PrependFormatted, FormatsThePieceAndUsesOneBlockPerCall)
{
    std::string buffer(8, UNTOUCHED);
    std::int32_t position = prepend_formatted(buffer.data(), 7, "%X", 0xBU);
    position = prepend_formatted(buffer.data(), position, "%d-", 42);
    // 7 - 1 = 6 for "B", then 6 - 3 = 3 for "42-". Byte 7 keeps its marker because terminators are
    // not copied.
    EXPECT_EQ(position, 3);
    EXPECT_EQ(buffer, "###42-B#");
    const ScratchCounts counts = scratch_counts();
    EXPECT_EQ(counts.taken, 2);
    EXPECT_EQ(counts.released, 2);
    EXPECT_EQ(counts.most_in_use, 1);
}

TEST_F(PrependFormatted, PieceThatDoesNotFitTheBufferWritesNothing)
{
    std::string buffer(4, UNTOUCHED);
    // Here the scratch block is large enough and the buffer is not: "123" at 2 gives 2 - 3 = -1.
    // The block must be released on this path too.
    EXPECT_EQ(prepend_formatted(buffer.data(), 2, "%d", 123), -1);
    EXPECT_EQ(buffer, "####");
    EXPECT_EQ(scratch_counts().released, 1);
}

TEST_F(PrependFormatted, RefusedBlockIsReportedAndLaterPiecesWriteNothing)
{
    std::string buffer(8, UNTOUCHED);
    std::int32_t position = prepend_formatted(buffer.data(), 7, "%X", 1U);
    // Ordinals count from now, so this refuses the second request of the test, not the one already
    // made.
    refuse_scratch_block(1);
    position = prepend_formatted(buffer.data(), position, "%X", 2U);
    EXPECT_LT(position, 0);
    const std::int32_t after_failure = position;
    // This request is granted a block, but the negative position still stops the write: -1 becomes
    // -2, and the comma below makes it -3.
    position = prepend_formatted(buffer.data(), position, "%X", 3U);
    EXPECT_LT(position, after_failure);
    position = prepend_text(buffer.data(), position, ",");
    EXPECT_LT(position, after_failure);
    EXPECT_EQ(buffer, "######1#");
    const ScratchCounts counts = scratch_counts();
    EXPECT_EQ(counts.refused, 1);
    EXPECT_EQ(counts.taken, counts.released);
}

// Starting positions for a refused block, one for each sign, since the failure value depends on
// whether the old position was already below 0.
struct RefusedCase {
    const char* name;
    std::int32_t position;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrependFormattedRefused : public testing::TestWithParam<RefusedCase> {
  protected:
    void SetUp() override
    {
        reset_scratch_blocks();
    }
};

// A refused block fails the piece: the position comes back negative and
// below where it was, so an earlier failure still shows, and nothing is written.
TEST_P(PrependFormattedRefused, GivesAPositionBelowZeroAndBelowTheOldOne)
{
    const RefusedCase& c = GetParam();
    std::string buffer(8, UNTOUCHED);
    refuse_scratch_block(1);
    // From 5 or 0 the result must be below 0; from -3 it must be below -3.
    EXPECT_LT(prepend_formatted(buffer.data(), c.position, "%X", 1U), std::min(c.position, 0));
    EXPECT_EQ(buffer, "########");
    EXPECT_EQ(scratch_counts().refused, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, PrependFormattedRefused,
                         testing::Values(RefusedCase{"positive", 5}, RefusedCase{"zero", 0},
                                         RefusedCase{"negative", -3}),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

// The longest piece the scratch block holds is written; one character more
// is refused whole, even where the buffer has room for it.
TEST_F(PrependFormatted, PieceLongerThanTheScratchBlockIsRefusedWhole)
{
    // The 8 extra bytes let 512 characters fit the buffer, at 520 - 512 = 8, so a refusal below
    // can only come from the scratch block's limit.
    std::string buffer(FORMAT_SCRATCH_SIZE + 8, UNTOUCHED);
    const auto end = static_cast<std::int32_t>(buffer.size());
    // One byte of the block goes to the terminator, which leaves 511 characters. They land at
    // offset 520 - 511 = 9.
    const std::string longest(FORMAT_SCRATCH_SIZE - 1, 'x');
    EXPECT_EQ(prepend_formatted(buffer.data(), end, "%s", longest.c_str()),
              end - static_cast<std::int32_t>(longest.size()));
    const std::string before = buffer;
    EXPECT_LT(prepend_formatted(buffer.data(), end, "%s", (longest + "y").c_str()), 0);
    // What is held: the refused piece wrote nothing through buffer.data().
    // cppcheck-suppress knownConditionTrueFalse
    EXPECT_EQ(buffer, before);
    // The refused piece did get a block. It failed on length after formatting, so both blocks
    // count as taken and both must come back.
    const ScratchCounts counts = scratch_counts();
    EXPECT_EQ(counts.taken, 2);
    EXPECT_EQ(counts.released, 2);
}

} // namespace
