// Runs the probe under valgrind to its end: every digit takes one scratch
// block of its own from the heap and gives it back before the next is taken,
// and the run loses no memory.
#include "platform/stack_reservation.hpp"
#include "support/child_process.hpp"
#include "support/probe_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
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

struct ScratchTrace {
    std::int64_t taken = 0;       // 512-byte blocks that malloc handed out
    std::int64_t released = 0;    // of those, the ones given back to free
    std::int64_t most_in_use = 0; // most of them out at one time
};

// Follows the lines of valgrind's --trace-malloc=yes through the blocks of a
// scratch block's size. Blocks of other sizes are the libraries' own and
// are not counted.
ScratchTrace trace_scratch_blocks(const std::string& log)
{
    const std::regex taken("--[0-9]+-- malloc\\(" + std::to_string(SCRATCH_BLOCK_BYTES) +
                           "\\) = (0x[0-9A-F]+)");
    const std::regex released("--[0-9]+-- free\\((0x[0-9A-F]+)\\)");
    ScratchTrace trace;
    std::set<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, taken)) {
            ++trace.taken;
            out.insert(match[1]);
            trace.most_in_use = std::max(trace.most_in_use, static_cast<std::int64_t>(out.size()));
        } else if (std::regex_match(line, match, released) && out.erase(match[1]) == 1) {
            ++trace.released;
        }
    }
    return trace;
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
    if (std::string(VALGRIND_PATH).empty()) {
        GTEST_SKIP() << "valgrind was not installed when this build was configured";
    }
    char log_path[] = "/tmp/stack-probe-valgrind-XXXXXX";
    const int log_fd = mkstemp(log_path);
    ASSERT_GE(log_fd, 0);
    close(log_fd);

    // Valgrind gives the program a main stack of its own, sized here to the
    // reservation, so that the run ends at the same depth.
    ChildSetup setup;
    setup.arguments = {"--main-stacksize=" + std::to_string(STACK_RESERVATION),
                       "--leak-check=full",
                       "--show-leak-kinds=all",
                       "--trace-malloc=yes",
                       std::string("--log-file=") + log_path,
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
    // With no block left at the end, valgrind writes this line in place of
    // its leak summary.
    if (log.find("All heap blocks were freed -- no leaks are possible") == std::string::npos) {
        EXPECT_EQ(number_after(log, "definitely lost: ([0-9,]+) bytes"), 0) << log;
    }
    const ScratchTrace blocks = trace_scratch_blocks(log);
    EXPECT_EQ(blocks.taken, digits);
    EXPECT_EQ(blocks.released, digits);
    EXPECT_EQ(blocks.most_in_use, 1);
}

} // namespace
