// Reads the built program with readelf and checks that it carries the
// protections a distribution package would: each one the list of targets
// promises for this target (PROMISES_...), whatever the build's flags chose.
// A protection the target does not promise is skipped, and says so.
#include "support/child_process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

#define SKIP_UNLESS_PROMISED(promised, what)                                                       \
    if (!(promised))                                                                               \
    GTEST_SKIP() << "cmake/targets.txt promises no " what " for this target"

std::string readelf(const std::string& option)
{
    ChildSetup setup;
    setup.arguments = {"-W", option, STACK_PROBE_PATH};
    setup.host_program = true;
    const ChildResult result = run_child(READELF_PATH, setup);
    EXPECT_TRUE(!result.signalled && result.exit_code == 0) << "readelf " << option;
    EXPECT_FALSE(result.output.empty()) << "readelf " << option;
    return result.output;
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The line of `text` from the first `marker` to its end; empty when `text`
// holds no `marker`.
std::string line_from(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

TEST(BinaryHardening, IsAPositionIndependentExecutable)
{
    SKIP_UNLESS_PROMISED(PROMISES_PIE, "pie");
    EXPECT_TRUE(has(readelf("--file-header"), "DYN ("));
    EXPECT_TRUE(has(readelf("--program-headers"), "INTERP"));
}

TEST(BinaryHardening, HasFullRelroWithImmediateBinding)
{
    SKIP_UNLESS_PROMISED(PROMISES_RELRO, "relro");
    EXPECT_TRUE(has(readelf("--program-headers"), "GNU_RELRO"));
    const std::string dynamic = readelf("--dynamic");
    EXPECT_TRUE(has(dynamic, "BIND_NOW") || has(dynamic, "Flags: NOW")) << dynamic;
}

TEST(BinaryHardening, StackIsNotExecutable)
{
    SKIP_UNLESS_PROMISED(PROMISES_NX, "nx");
    const std::string headers = readelf("--program-headers");
    const std::string line = line_from(headers, "GNU_STACK");
    ASSERT_FALSE(line.empty()) << headers;
    EXPECT_TRUE(has(line, " RW ")) << line;
    EXPECT_FALSE(has(line, "RWE")) << line;
}

TEST(BinaryHardening, FunctionsWithArraysCheckTheirStack)
{
    SKIP_UNLESS_PROMISED(PROMISES_STACK_PROTECTOR, "stack-protector");
    EXPECT_TRUE(has(readelf("--dyn-syms"), "__stack_chk_fail"));
}

// Checked functions come only with optimisation.
#if FORTIFIED_BUILD
TEST(BinaryHardening, OptimisedBuildsUseCheckedFunctions)
{
    const std::string symbols = readelf("--dyn-syms");
    EXPECT_TRUE(has(symbols, "__printf_chk") || has(symbols, "__vsnprintf_chk")) << symbols;
}
#endif

// Indirect branch tracking and the shadow stack are x86 features: the
// executable is marked for both, and its functions begin with the marker
// instruction that indirect branch tracking asks for.
TEST(BinaryHardening, X86BuildsAreMarkedForControlFlowProtection)
{
    SKIP_UNLESS_PROMISED(PROMISES_CET, "cet");
    const std::string notes = readelf("--notes");
    const std::string line = line_from(notes, "x86 feature:");
    ASSERT_FALSE(line.empty()) << notes;
    EXPECT_TRUE(has(line, "IBT")) << line;
    EXPECT_TRUE(has(line, "SHSTK")) << line;
}

TEST(BinaryHardening, X86FunctionsBeginWithABranchTarget)
{
    SKIP_UNLESS_PROMISED(PROMISES_CET, "cet");
    ChildSetup setup;
    setup.host_program = true;
    setup.arguments = {"-d", "--no-show-raw-insn", STACK_PROBE_PATH};
    const ChildResult result = run_child(OBJDUMP_PATH, setup);
    ASSERT_TRUE(!result.signalled && result.exit_code == 0) << result.output;
    const std::size_t at = result.output.find("<main>:\n");
    ASSERT_NE(at, std::string::npos) << result.output;
    const std::string first = result.output.substr(at, result.output.find('\n', at + 9) - at);
    EXPECT_TRUE(has(first, "endbr64") || has(first, "endbr32")) << first;
}

} // namespace
