// Runs a build of the probe whose scratch blocks are refused on request and
// checks that a text it could not make shows as "?" while every line still
// comes out.
#include "support/child_process.hpp"
#include "support/probe_output.hpp"

#include <gtest/gtest.h>

namespace {

enum class Text { start, level0_top, level0_bottom };

struct RefusalCase {
    const char* name;
    Text unknown; // cppcheck-suppress unusedStructMember ; read through GetParam()
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Texts in the order they are made: the start text, then each level's top
// and bottom text.
std::vector<std::string> texts_in_order(const ProbeOutput& out)
{
    std::vector<std::string> texts{out.start_text.value_or("")};
    for (const LevelLine& line : out.levels) {
        texts.push_back(line.top_text);
        texts.push_back(line.bottom_text);
    }
    return texts;
}

class ProbeRefusedBlock : public testing::TestWithParam<RefusalCase> {};

TEST_P(ProbeRefusedBlock, TextWhoseDigitWasRefusedShowsAsQuestionMark)
{
    const ChildResult normal = run_child(SCRIPTED_PROBE_PATH, {});
    const ProbeOutput reference = parse_probe_output(normal.output);
    ASSERT_TRUE(reference.start_text.has_value());
    ASSERT_GE(reference.levels.size(), 2U);
    const auto per_text = static_cast<int>(digit_count(*reference.start_text));

    // Every text of the run before the one to spoil is the first location's
    // text and costs one block per digit. Digits are made from the right, so
    // the text's last request is for its most significant digit: refuse it.
    const auto index = static_cast<int>(GetParam().unknown);
    const int ordinal = per_text * (index + 1);
    ChildSetup setup;
    setup.environment = {"SCRATCH_REFUSE_BLOCK=" + std::to_string(ordinal)};
    const ChildResult spoiled = run_child(SCRIPTED_PROBE_PATH, setup);
    EXPECT_TRUE(ended_by_stack_overflow(spoiled)) << describe_end(spoiled);

    const ProbeOutput out = parse_probe_output(spoiled.output);
    EXPECT_TRUE(out.malformed.empty()) << "first bad line: " << out.malformed.front();
    ASSERT_EQ(out.levels.size(), reference.levels.size());
    for (std::size_t i = 0; i < out.levels.size(); ++i) {
        EXPECT_EQ(out.levels[i].distance, reference.levels[i].distance)
            << "level " << i << ": the distance does not depend on the texts";
    }
    const std::vector<std::string> texts = texts_in_order(out);
    ASSERT_GT(texts.size(), static_cast<std::size_t>(index));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i == static_cast<std::size_t>(index)) {
            EXPECT_EQ(texts[i], "?");
        } else {
            EXPECT_TRUE(parse_grouped_hex(texts[i]).has_value())
                << "text " << i << ": " << texts[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ProbeRefusedBlock,
                         testing::Values(RefusalCase{"start_line", Text::start},
                                         RefusalCase{"level0_top", Text::level0_top},
                                         RefusalCase{"level0_bottom", Text::level0_bottom}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
