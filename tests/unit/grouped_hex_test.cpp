/*
 * Checks format_grouped_hex through the scripted scratch blocks, which count requests and refuse a
 * chosen one. One table of values drives three tests: the text itself, where it ends in the shared
 * buffer, and how many blocks it used. Further tests cover a second call reusing the buffer, a
 * refused digit, and a call after a failed one. The block counts are shared state, so tests that
 * depend on them reset them first.
 */
#include "support/scripted_scratch_block.hpp"
#include "text/grouped_hex.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct HexCase {
    std::uintptr_t value;
    const char* expected;
};

// googletest finds this overload by argument type and prints the expected text in failure
// messages.
void PrintTo(const HexCase& c, std::ostream* os)
{
    *os << c.expected;
}

class FormatGroupedHex : public testing::TestWithParam<HexCase> {
  protected:
    void SetUp() override
    {
        reset_scratch_blocks();
    }
};

TEST_P(FormatGroupedHex, GroupsUpperCaseDigitsInFoursFromTheRight)
{
    const HexCase& c = GetParam();
    const char* text = format_grouped_hex(c.value);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.expected);
}

TEST_P(FormatGroupedHex, TextEndsJustBeforeTheBuffersLastByte)
{
    const HexCase& c = GetParam();
    const char* text = format_grouped_hex(c.value);
    ASSERT_NE(text, nullptr);
    // The terminator sits at offset 24 whatever the length: "12,FF7C" takes 7 characters, so it
    // starts at offset 17 and still ends at 24.
    EXPECT_EQ(text + std::strlen(text), grouped_hex_buffer + GROUPED_HEX_CAPACITY);
}

TEST_P(FormatGroupedHex, TakesAndReleasesOneBlockPerDigit)
{
    const HexCase& c = GetParam();
    format_grouped_hex(c.value);
    std::string digits = c.expected;
    // Commas go in through prepend_text, which takes no block, so "1,0000" must count 5 blocks and
    // not 6.
    std::erase(digits, ',');
    const ScratchCounts counts = scratch_counts();
    EXPECT_EQ(counts.taken, static_cast<std::int64_t>(digits.size()));
    EXPECT_EQ(counts.released, counts.taken);
    EXPECT_EQ(counts.most_in_use, 1);
}

std::vector<HexCase> hex_cases()
{
    std::vector<HexCase> cases = {
        {0x0, "0"},
        {0x1, "1"},
        {0xA, "A"},
        {0xF, "F"},
        {0x10, "10"},
        {0x1234, "1234"},
        {0xFFFF, "FFFF"},
        {0x10000, "1,0000"},
        {0xABCDEF, "AB,CDEF"},
        {0x12FF7C, "12,FF7C"},
        {0x1000000, "100,0000"},
        {0xFFFFFFFF, "FFFF,FFFF"},
    };
    // These values need more than 32 bits. The branch is still compiled where uintptr_t is
    // narrower, and the casts keep the brace initialisation from being rejected there as
    // narrowing.
    if constexpr (sizeof(std::uintptr_t) >= 8) {
        cases.push_back({static_cast<std::uintptr_t>(0x7FFC12345678ULL), "7FFC,1234,5678"});
        cases.push_back({static_cast<std::uintptr_t>(0x100000000ULL), "1,0000,0000"});
        cases.push_back(
            {static_cast<std::uintptr_t>(0xFFFFFFFFFFFFFFFFULL), "FFFF,FFFF,FFFF,FFFF"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Values, FormatGroupedHex, testing::ValuesIn(hex_cases()),
                         [](const testing::TestParamInfo<HexCase>& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so "12,FF7C" becomes x12FF7C. Names must also be unique, so
                             // no value may be listed twice.
                             std::string name = info.param.expected;
                             std::erase(name, ',');
                             return "x" + name;
                         });

TEST(FormatGroupedHexCalls, SecondCallClearsAndOverwritesTheFirstText)
{
    const char* first = format_grouped_hex(0x12345678U);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "1234,5678");
    const char* second = format_grouped_hex(0xAU);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "A");
    // Both texts end at the buffer's one end, and every byte of the first
    // text in front of the second is cleared.
    ASSERT_EQ(second, first + std::strlen("1234,567"));
    EXPECT_EQ(std::string(first, second), std::string(std::strlen("1234,567"), '\0'));
}

class FormatGroupedHexRefused : public testing::TestWithParam<std::int64_t> {
  protected:
    void SetUp() override
    {
        reset_scratch_blocks();
    }
};

TEST_P(FormatGroupedHexRefused, AnyRefusedDigitGivesNullAndEveryBlockIsReleased)
{
    refuse_scratch_block(GetParam());
    EXPECT_EQ(format_grouped_hex(0x12345678U), nullptr);
    const ScratchCounts counts = scratch_counts();
    EXPECT_EQ(counts.refused, 1);
    // The loop goes on after a refused digit, so all 8 digits of 12345678 request a block: one is
    // refused and seven are taken and released.
    EXPECT_EQ(counts.taken, 7);
    EXPECT_EQ(counts.released, 7);
}

// The first and last digits, and the two on either side of the comma: digit 4 ends the first group
// and digit 5 follows the comma.
INSTANTIATE_TEST_SUITE_P(Ordinals, FormatGroupedHexRefused, testing::Values(1, 4, 5, 8));

TEST(FormatGroupedHexCalls, RecoversOnceBlocksCanBeHadAgain)
{
    reset_scratch_blocks();
    refuse_scratch_block(1);
    EXPECT_EQ(format_grouped_hex(0xABU), nullptr);
    // The refusal matched request 1 only. This call makes requests 3 and 4 and starts again from
    // the buffer's end, so nothing of the failure carries over.
    const char* text = format_grouped_hex(0xABU);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "AB");
}

} // namespace
