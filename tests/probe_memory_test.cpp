// Runs the probe under valgrind to its end: every digit takes one scratch
// block of its own from the heap, every such block is given back, and only
// the libraries' own blocks stay in use.
#include "platform/stack_reservation.hpp"
#include "support/child_process.hpp"
#include "support/probe_output.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace {

constexpr std::int64_t SCRATCH_BLOCK_BYTES = 512;

// A number as valgrind prints it, with commas between thousands.
std::int64_t number_of(std::string text)
{
    std::erase(text, ',');
    return std::stoll(text);
}

std::int64_t number_after(const std::string& log, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(log, match, std::regex(pattern))) {
        ADD_FAILURE() << "valgrind's report has no match for " << pattern;
        return -1;
    }
    return number_of(match[1]);
}

std::int64_t digits_printed(const ProbeOutput& out)
{
    std::int64_t count = digit_count(out.start_text.value_or(""));
    for (const LevelLine& line : out.levels) {
        count += digit_count(line.top_text) + digit_count(line.bottom_text);
    }
    return count;
}

TEST(ProbeMemory, OneScratchBlockPerDigitAndEveryOneGivenBack)
{
    char log_path[] = "/tmp/stack-probe-valgrind-XXXXXX";
    const int log_fd = mkstemp(log_path);
    ASSERT_GE(log_fd, 0);
    close(log_fd);

    // Valgrind gives the program a main stack of its own, sized here to the
    // reservation, so that the run ends at the same depth.
    ChildSetup setup;
    setup.arguments = {"--main-stacksize=" + std::to_string(STACK_RESERVATION), "--leak-check=full",
                       "--show-leak-kinds=all", std::string("--log-file=") + log_path,
                       STACK_PROBE_PATH};
    setup.host_program = true;
    const ChildResult result = run_child(VALGRIND_PATH, setup);
    std::ifstream file(log_path);
    const std::string log{std::istreambuf_iterator<char>(file), {}};
    std::remove(log_path);

    EXPECT_TRUE(ended_by_stack_overflow(result)) << describe_end(result);
    const ProbeOutput out = parse_probe_output(result.output);
    EXPECT_TRUE(out.malformed.empty()) << "first bad line: " << out.malformed.front();
    ASSERT_GE(out.levels.size(), 2U);
    const std::int64_t digits = digits_printed(out);

    EXPECT_EQ(number_after(log, "ERROR SUMMARY: ([0-9,]+) errors"), 0) << log;
    EXPECT_EQ(number_after(log, "definitely lost: ([0-9,]+) bytes"), 0) << log;
    const std::int64_t allocs = number_after(log, "total heap usage: ([0-9,]+) allocs");
    const std::int64_t frees = number_after(log, "allocs, ([0-9,]+) frees");
    const std::int64_t bytes = number_after(log, "frees, ([0-9,]+) bytes allocated");
    const std::int64_t blocks_in_use =
        number_after(log, "in use at exit: [0-9,]+ bytes in ([0-9,]+) blocks");
    const std::int64_t bytes_in_use = number_after(log, "in use at exit: ([0-9,]+) bytes");

    EXPECT_EQ(frees, digits) << log;
    EXPECT_EQ(allocs, digits + blocks_in_use) << log;
    EXPECT_EQ(bytes, digits * SCRATCH_BLOCK_BYTES + bytes_in_use) << log;

    // What stays in use belongs to the C and C++ libraries (the output
    // stream's buffer, the C++ runtime's reserve): no record of blocks the
    // size of a scratch block.
    const std::regex record("([0-9,]+) bytes in ([0-9,]+) blocks are");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), record);
         it != std::sregex_iterator(); ++it) {
        EXPECT_NE(number_of((*it)[1]), SCRATCH_BLOCK_BYTES * number_of((*it)[2])) << it->str();
    }
}

} // namespace
