// Runs the probe where it may find itself: output to places that take no
// text or stop taking it, other stack limits, a crowded start-up. In each it
// must print only whole lines in its formats, every line it prints must
// reach the reader (or, where nothing can be read back, be attempted as one
// write of its own), and the run must end at the fault.
#include "kernel_situations.hpp"
#include "platform/frame_pages.hpp"
#include "platform/stack_reservation.hpp"
#include "support/child_process.hpp"
#include "support/probe_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string_view>

namespace {

constexpr std::uint64_t KIB = 1024;
// What lies between the top of the stack and the first location besides the
// arguments and the environment: the auxiliary vector, the program's name,
// random placement within a page, the start-up code's frames.
constexpr std::uint64_t START_UP_SHARE = 16 * KIB;

// Output to a place that shows nothing: what the probe attempted is traced.
ChildSetup output_to(OutputRoute route)
{
    ChildSetup setup;
    setup.route = route;
    setup.trace_writes = true;
    return setup;
}

ChildSetup reader_stopping_after(std::size_t lines)
{
    ChildSetup setup;
    setup.lines_before_closing = lines;
    return setup;
}

// A soft and a hard stack limit in bytes, whatever the tests run with.
ChildSetup stack_limited(std::uint64_t soft, std::uint64_t hard)
{
    ChildSetup setup;
    setup.stack_limit = StackLimit{soft, hard};
    return setup;
}

ChildSetup started_with(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    ChildSetup setup;
    setup.arguments = std::move(arguments);
    setup.environment = std::move(environment);
    return setup;
}

enum class End { stack_overflow, broken_pipe };

struct Situation {
    std::string name;
    ChildSetup setup;
    // The stack the levels can use, less what the arguments and environment
    // take of it; 0 where the reader stops before the end.
    std::uint64_t usable_stack = 0;
    End end = End::stack_overflow;
    // With traced writes: what each write returns, strace's words for the
    // error ("ENOSPC"); empty where it writes every byte.
    std::string write_error;
};

void PrintTo(const Situation& situation, std::ostream* os)
{
    *os << situation.name;
}

// Bytes that `strings` take on the stack at start: each with its
// terminator, and a pointer to each in the vector that ends in null.
std::uint64_t stack_share(const std::vector<std::string>& strings)
{
    std::uint64_t bytes = sizeof(char*);
    for (const std::string& s : strings) {
        bytes += s.size() + 1 + sizeof(char*);
    }
    return bytes;
}

std::vector<Situation> situations()
{
    constexpr std::uint64_t R = STACK_RESERVATION;
    std::vector<Situation> table;
    auto add = [&table](std::string name, ChildSetup setup, std::uint64_t usable, End end,
                        std::string write_error = "") {
        table.push_back({std::move(name), std::move(setup), usable, end, std::move(write_error)});
    };
    add("dev_null", output_to(OutputRoute::dev_null), R, End::stack_overflow);
    add("dev_full", output_to(OutputRoute::dev_full), R, End::stack_overflow, "ENOSPC");
    add("closed_output", output_to(OutputRoute::closed), R, End::stack_overflow, "EBADF");
    add("reader_stops_after_three_lines", reader_stopping_after(3), 0, End::broken_pipe);

    constexpr std::uint64_t NONE = StackLimit::UNLIMITED;
    add("soft_limit_below", stack_limited(R / 2, NONE), R, End::stack_overflow);
    add("soft_limit_at", stack_limited(R, NONE), R, End::stack_overflow);
    add("soft_limit_above", stack_limited(8 * R, NONE), R, End::stack_overflow);
    add("soft_limit_unlimited", stack_limited(NONE, NONE), R, End::stack_overflow);
    add("soft_limit_above_under_a_finite_hard_one", stack_limited(8 * R, 8 * R), R,
        End::stack_overflow);
    add("hard_limit_half", stack_limited(R / 2, R / 2), R / 2, End::stack_overflow);
    add("hard_limit_three_quarters", stack_limited(R / 4, R * 3 / 4), R * 3 / 4,
        End::stack_overflow);

    // A few KiB of environment move the deepest frame's end by as much, so
    // that on some target it reaches past the guard page below the stack.
    constexpr int FEW = 4;
    std::vector<std::string> a_few_kib;
    a_few_kib.reserve(FEW);
    for (int i = 0; i < FEW; ++i) {
        a_few_kib.push_back("SOME_" + std::to_string(i) + "=" + std::string(1000, 'x'));
    }
    add("environment_of_a_few_kib", started_with({}, a_few_kib), R - stack_share(a_few_kib),
        End::stack_overflow);
    constexpr int CROWD_SIZE = 300;
    std::vector<std::string> crowd;
    crowd.reserve(CROWD_SIZE);
    for (int i = 0; i < CROWD_SIZE; ++i) {
        crowd.push_back("CROWD_" + std::to_string(i) + "=" + std::string(1000, 'x'));
    }
    add("crowded_environment", started_with({}, crowd), R - stack_share(crowd),
        End::stack_overflow);
    const std::vector<std::string> arguments(5000, "argument");
    add("thousands_of_arguments", started_with(arguments, {}), R - stack_share(arguments),
        End::stack_overflow);
    return table;
}

// Whether a stack-limit situation is held elsewhere, under the target's own
// kernel, where the emulator sizes the stack here.
bool run_under_own_kernel(const Situation& situation)
{
    if (!situation.setup.stack_limit || !child_stack_sized_by_emulator()) {
        return false;
    }
    for (const char* const* name = OWN_KERNEL_SITUATIONS; *name != nullptr; ++name) {
        if (situation.name == std::string_view(*name)) {
            return true;
        }
    }
    return false;
}

std::vector<Situation> situations_run_here()
{
    std::vector<Situation> table = situations();
    std::erase_if(table, run_under_own_kernel);
    return table;
}

class ProbeSituation : public testing::TestWithParam<Situation> {};

TEST_P(ProbeSituation, KeepsItsFormatsAndEndsAtTheFault)
{
    const Situation& situation = GetParam();
    if (situation.setup.stack_limit && child_stack_sized_by_emulator()) {
        GTEST_SKIP() << "under qemu-user the emulator maps the program's stack at its own size "
                        "before the program starts, so a stack limit set for it sizes nothing";
    }
    const ChildResult result = run_child(STACK_PROBE_PATH, situation.setup);
    if (!result.refused_setup.empty()) {
        GTEST_SKIP() << result.refused_setup;
    }
    ASSERT_FALSE(result.timed_out);
    if (situation.end == End::broken_pipe) {
        EXPECT_TRUE(result.signalled && result.signal == SIGPIPE) << describe_end(result);
    } else {
        EXPECT_TRUE(ended_by_stack_overflow(result)) << describe_end(result);
    }

    // Where nothing can be read back, what the probe asked to write: each
    // line in one write of its own, answered as the place answers.
    std::string shown = result.output;
    if (situation.setup.trace_writes) {
        EXPECT_EQ(result.error_output, "");
        for (const TracedWrite& write : result.attempted_writes) {
            shown += write.bytes;
            EXPECT_TRUE(std::count(write.bytes.begin(), write.bytes.end(), '\n') == 1 &&
                        !write.bytes.empty() && write.bytes.back() == '\n')
                << "a write of other than one whole line: " << write.bytes;
            const std::string wanted = situation.write_error.empty()
                                           ? std::to_string(write.bytes.size())
                                           : "-1 " + situation.write_error;
            EXPECT_EQ(write.result.substr(0, wanted.size()), wanted) << write.bytes;
        }
    }
    const ProbeOutput out = parse_probe_output(shown);
    EXPECT_TRUE(out.malformed.empty()) << "first bad line: " << out.malformed.front();
    if (situation.setup.lines_before_closing != 0) {
        EXPECT_TRUE(out.start_text.has_value());
        EXPECT_EQ(out.levels.size() + 1, situation.setup.lines_before_closing);
    }
    if (situation.usable_stack == 0) {
        return;
    }
    ASSERT_TRUE(out.start_text.has_value());
    ASSERT_GE(out.levels.size(), 2U);
    for (std::size_t i = 0; i < out.levels.size(); ++i) {
        EXPECT_EQ(out.levels[i].level, static_cast<int>(i));
    }
    const auto step =
        static_cast<std::uint64_t>(STACK_GROWS_UP ? -level_step(out) : level_step(out));
    ASSERT_GT(step, 0U);
    EXPECT_LE(out.levels.size(), situation.usable_stack / step);
    EXPECT_GE(out.levels.size(), (situation.usable_stack - START_UP_SHARE) / step);
}

INSTANTIATE_TEST_SUITE_P(Situations, ProbeSituation, testing::ValuesIn(situations_run_here()),
                         [](const testing::TestParamInfo<Situation>& info) {
                             return info.param.name;
                         });

TEST(ProbeFixedAddresses, TwoRunsWithoutRandomPlacementPrintTheSameBytes)
{
    ChildSetup setup;
    setup.fixed_addresses = true;
    const ChildResult first = run_child(STACK_PROBE_PATH, setup);
    if (!first.refused_setup.empty()) {
        GTEST_SKIP() << first.refused_setup;
    }
    const ChildResult second = run_child(STACK_PROBE_PATH, setup);
    EXPECT_TRUE(ended_by_stack_overflow(first)) << describe_end(first);
    ASSERT_FALSE(first.output.empty());
    EXPECT_EQ(first.output, second.output);
}

} // namespace
