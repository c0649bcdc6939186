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

// Checked functions come only where the C library turns them on: in an
// optimised build with _FORTIFY_SOURCE set (cmake/hardening.cmake finds out).
#if FORTIFIED_BUILD
TEST(BinaryHardening, OptimisedBuildsUseCheckedFunctions)
{
    const std::string symbols = readelf("--dyn-syms");
    EXPECT_TRUE(has(symbols, "__printf_chk") || has(symbols, "__vsnprintf_chk")) << symbols;
}
#endif

// The marks of an ELF file's x86 feature note that name indirect branch
// tracking and the shadow stack, as readelf shows them: "IBT", "SHSTK".
std::string x86_marks(const std::string& path)
{
    ChildSetup setup;
    setup.arguments = {"-W", "--notes", path};
    setup.host_program = true;
    const ChildResult result = run_child(READELF_PATH, setup);
    EXPECT_TRUE(!result.signalled && result.exit_code == 0) << "readelf --notes " << path;
    const std::string line = line_from(result.output, "x86 feature:");
    std::string marks;
    for (const char* mark : {"IBT", "SHSTK"}) {
        if (has(line, mark)) {
            marks += marks.empty() ? mark : std::string(" ") + mark;
        }
    }
    return marks;
}

// Indirect branch tracking and the shadow stack are x86 features. The
// linker marks a program for each only where every object linked into it
// is marked: the program carries the marks exactly where the start files
// it is linked with (the C library's and the compiler's) carry them too,
// since its own code is built for them (below). No mark is claimed that
// the objects did not earn.
TEST(BinaryHardening, X86BuildsCarryTheControlFlowMarksTheirObjectsEarn)
{
    SKIP_UNLESS_PROMISED(PROMISES_CET, "cet");
    bool ibt = true;
    bool shstk = true;
    std::string unmarked;
    const std::string files = START_FILES;
    ASSERT_FALSE(files.empty()) << "no start files named";
    for (std::size_t at = 0; at < files.size();) {
        const std::size_t end = files.find(':', at);
        const std::string file = files.substr(at, end - at);
        const std::string marks = x86_marks(file);
        ibt = ibt && has(marks, "IBT");
        shstk = shstk && has(marks, "SHSTK");
        if (marks != "IBT SHSTK") {
            unmarked += " " + file + " (" + (marks.empty() ? "none" : marks) + ")";
        }
        at = end + 1;
    }
    const std::string earned = ibt && shstk ? "IBT SHSTK" : ibt ? "IBT" : shstk ? "SHSTK" : "";
    EXPECT_EQ(x86_marks(STACK_PROBE_PATH), earned) << "start files without both marks:" << unmarked;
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
