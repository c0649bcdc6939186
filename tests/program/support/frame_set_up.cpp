#include "support/frame_set_up.hpp"

#include <algorithm>
#include <climits>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// How the targets whose objdump file format contains `format` move the stack
// pointer down: by a number of bytes (the first group of a `by_bytes`
// pattern, shifted left by 12 bits when a second group matches) or to a
// register's value. On some, the instruction after a branch (its delay
// slot) belongs to the branch.
struct Target {
    const char* format;
    std::vector<std::regex> by_bytes;
    std::vector<std::regex> to_register;
    long long page_size = PROBE_PAGE_SIZE;
    bool delay_slot = false;
};

const Target& target_of(const std::string& format)
{
    using R = std::regex;
    static const R x86_by_register(R"(^sub[lq]?\s+%\w+,%[re]sp$)");
    static const std::vector<R> x86_by_bytes{
        R(R"(^sub[lq]?\s+\$(0x[0-9a-f]+),%[re]sp$)"),
        R(R"(^lea[lq]?\s+-(0x[0-9a-f]+)\(%[re]sp\),%[re]sp$)")};
    static const std::vector<Target> targets{
        {"i386", x86_by_bytes, {x86_by_register}},
        {"x86-64", x86_by_bytes, {x86_by_register}},
        {"sparc",
         {R(R"(^(?:add|save)\s+%sp, -(\d+), %sp$)")},
         {R(R"(^(?:add|sub|save)\s+%sp, %\w+, %sp$)")},
         PROBE_PAGE_SIZE,
         true},
        {"alpha", {R(R"(^lda\s+sp,-(\d+)\(sp\)$)")}, {R(R"(^subq\s+sp,\w+,sp$)")}, 8192},
        {"m68k",
         {R(R"(^(?:addal|addaw|addl|addw)\s+#-(\d+),%sp$)"), R(R"(^link[lw]?\s+%fp,#-(\d+)$)"),
          R(R"(^lea\s+%sp@\(-(\d+)\),%sp$)")},
         {R(R"(^(?:subal|subl|moveal|movel)\s+%\w+,%sp$)")}},
        // The stack grows upward: a move is to where r1 or another register
        // points.
        {"hppa", {}, {R(R"(^ldo\s+-?\w+\(r\d+\),sp$)"), R(R"(^copy\s+r\d+,sp$)")}},
        {"aarch64",
         {R(R"(^sub\s+sp, sp, #(0x[0-9a-f]+|\d+)(, lsl #12)?$)"),
          R(R"(\[sp, #-(0x[0-9a-f]+|\d+)\]!$)")},
         {R(R"(^sub\s+sp, sp, [xw]\d+)")}},
        {"arm",
         {R(R"(^sub(?:\.w|s)?\s+sp, (?:sp, )?#(\d+)$)")},
         {R(R"(^sub(?:\.w|s)?\s+sp, sp, (?:r\d+|ip|lr|fp|sl)$)")}},
        {"powerpc",
         {R(R"(^st[dw]u\s+r\d+,-(\d+)\(r1\)$)"), R(R"(^addi\s+r1,r1,-(\d+)$)")},
         {R(R"(^st[dw]ux\s+r\d+,r1,r\d+$)"), R(R"(^mr\s+r1,r\d+$)")}},
        {"s390",
         {R(R"(^la[y]?\s+%r15,-(\d+)\(%r15\)$)"), R(R"(^ag[fh]i\s+%r15,-(\d+)$)")},
         {R(R"(^(?:lgr|sgr|agr)\s+%r15,%r\d+$)")}},
        {"mips",
         {R(R"(^d?addiu\s+sp,sp,-(\d+)$)")},
         {R(R"(^d?(?:addu|subu)\s+sp,sp,\w+$)"), R(R"(^move\s+sp,\w+$)")},
         PROBE_PAGE_SIZE,
         true},
        {"riscv",
         {R(R"(^addi?\s+sp,sp,-(\d+)$)")},
         {R(R"(^(?:add|sub)\s+sp,sp,\w+$)"), R(R"(^mv\s+sp,\w+$)")}},
    };
    static const Target unknown{"", {}, {}};
    const auto known = std::find_if(targets.begin(), targets.end(), [&](const Target& target) {
        return format.find(target.format) != std::string::npos;
    });
    return known == targets.end() ? unknown : *known;
}

struct Instruction {
    unsigned long long address = 0;
    std::string mnemonic;
    std::string operands; // without objdump's comment
    std::string line;
};

// Whether the instruction names ___chkstk_ms, which touches the pages of the
// frame about to be set up.
bool calls_chkstk(const Instruction& instruction)
{
    return instruction.operands.find("___chkstk_ms") != std::string::npos;
}

// Whether the instruction calls anything but ___chkstk_ms or a routine that
// reads its own address (32-bit x86 and SPARC position independent code).
bool ends_set_up(const Instruction& instruction)
{
    static const std::regex call(
        "call[lq]?|bl|blx|blr|bctrl|brasl|basr|jal|jalr|bal|bgezal|jsr|bsr[lw]?|b,l|be,l|bve?,l");
    return std::regex_match(instruction.mnemonic, call) && !calls_chkstk(instruction) &&
           instruction.operands.find("get_pc_thunk") == std::string::npos;
}

// The instructions of the function in `disassembly` up to where its set-up
// of the frame ends.
std::vector<Instruction> set_up_instructions(const std::string& disassembly)
{
    static const std::regex instruction_line(R"(^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$)");
    static const std::regex comment(R"(\s+(#|//|@)\s.*$)");
    std::vector<Instruction> read;
    std::istringstream lines(disassembly);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, instruction_line)) {
            Instruction instruction{std::stoull(match[1], nullptr, 16), match[2],
                                    std::regex_replace(std::string(match[3]), comment, ""), line};
            if (ends_set_up(instruction)) {
                break;
            }
            read.push_back(instruction);
        }
    }
    return read;
}

// What stack_move says of a move to a register's value: more than any page.
constexpr long long TO_A_REGISTER = LLONG_MAX;

// How far the instruction moves the stack pointer down; 0 for not at all.
long long stack_move(const Instruction& instruction, const Target& target)
{
    const std::string text = instruction.mnemonic + " " + instruction.operands;
    std::smatch match;
    for (const std::regex& to_register : target.to_register) {
        if (std::regex_search(text, to_register)) {
            return TO_A_REGISTER;
        }
    }
    for (const std::regex& by_bytes : target.by_bytes) {
        if (std::regex_search(text, match, by_bytes)) {
            const long long bytes = std::stoll(match[1], nullptr, 0);
            return match.size() > 2 && match[2].matched ? bytes << 12 : bytes;
        }
    }
    return 0;
}

// Whether the instruction reads or writes memory: it names a memory operand
// ("(", "[", or m68k's "@") and is not one that only computes an address.
bool touches_memory(const Instruction& instruction)
{
    static const std::regex address_only("lea[lq]?|la|lay|larl|adr|adrp|lda|ldah|ldo|pea");
    return instruction.operands.find_first_of("([@") != std::string::npos &&
           !std::regex_match(instruction.mnemonic, address_only);
}

bool steps_by_a_page(const Instruction& instruction, long long page_size)
{
    static const std::regex page(
        R"((^|[^0-9A-Za-z_])(-?4096|\$0x1000|#0x1000|#0x1, lsl #12)([^0-9]|$))");
    static const std::regex alpha_page(R"((^|[^0-9A-Za-z_])-?8192([^0-9]|$))");
    return std::regex_search(instruction.operands, page_size == 8192 ? alpha_page : page);
}

// What the body of a loop does; all false where there is no loop.
struct Loop {
    bool steps_by_a_page = false;
    bool touches_memory = false;
    bool moves_stack = false;
};

// The loop that `read[last]` closes when it branches back to an instruction
// read before it.
Loop loop_closed_by(const std::vector<Instruction>& read, std::size_t last, const Target& target)
{
    static const std::regex branch_target(R"(([0-9a-f]+) <)");
    std::smatch match;
    if (!std::regex_search(read[last].operands, match, branch_target)) {
        return {};
    }
    const unsigned long long start = std::stoull(match[1], nullptr, 16);
    if (start < read.front().address || start >= read[last].address) {
        return {};
    }
    Loop loop;
    const std::size_t end = std::min(read.size(), last + (target.delay_slot ? 2 : 1));
    for (std::size_t i = 0; i < end; ++i) {
        if (read[i].address >= start) {
            loop.steps_by_a_page =
                loop.steps_by_a_page || steps_by_a_page(read[i], target.page_size);
            loop.touches_memory = loop.touches_memory || touches_memory(read[i]);
            loop.moves_stack = loop.moves_stack || stack_move(read[i], target) > 0;
        }
    }
    return loop;
}

} // namespace

FrameSetUp read_frame_set_up(const std::string& disassembly)
{
    static const std::regex format_line(R"(file format (\S+))");
    std::smatch match;
    FrameSetUp set_up;
    if (std::regex_search(disassembly, match, format_line)) {
        set_up.format = match[1];
    }
    const Target& target = target_of(set_up.format);
    const std::vector<Instruction> read = set_up_instructions(disassembly);

    // The pages below the stack pointer are touched: by ___chkstk_ms, or by
    // a page loop that leaves the stack pointer where it is.
    bool pages_below_touched = false;
    // A page loop has moved the stack pointer down a page at a time.
    bool moved_by_page_loop = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Loop loop = loop_closed_by(read, i, target);
        const bool page_loop = loop.steps_by_a_page && loop.touches_memory;
        pages_below_touched =
            pages_below_touched || calls_chkstk(read[i]) || (page_loop && !loop.moves_stack);
        moved_by_page_loop = moved_by_page_loop || (page_loop && loop.moves_stack);

        const long long bytes = stack_move(read[i], target);
        set_up.stack_moves += bytes > 0 ? 1 : 0;
        // After a page loop that moved the stack pointer, a move to a
        // register's value is one to where the loop stopped.
        const bool unprobed_move = bytes > target.page_size && !pages_below_touched &&
                                   !(moved_by_page_loop && bytes == TO_A_REGISTER);
        const bool untouched_loop = loop.moves_stack && !loop.touches_memory;
        if ((unprobed_move || untouched_loop) && set_up.unprobed_move.empty()) {
            set_up.unprobed_move = read[i].line;
        }
    }
    return set_up;
}
