#include "support/frame_set_up.hpp"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// How one family of targets writes a move of the stack pointer down: by an
// immediate number of bytes (its first group; a second group, when matched,
// shifts it left by 12 bits), or by a register's value.
struct StackMoves {
    std::vector<std::regex> by_bytes;
    std::vector<std::regex> by_register;
};

StackMoves stack_moves_of(const std::string& format)
{
    using R = std::regex;
    if (format.find("i386") != std::string::npos || format.find("x86-64") != std::string::npos) {
        return {{R(R"(^sub[lq]?\s+\$(0x[0-9a-f]+),%[re]sp$)"),
                 R(R"(^lea[lq]?\s+-(0x[0-9a-f]+)\(%[re]sp\),%[re]sp$)")},
                {R(R"(^sub[lq]?\s+%\w+,%[re]sp$)")}};
    }
    if (format.find("aarch64") != std::string::npos) {
        return {{R(R"(^sub\s+sp, sp, #(0x[0-9a-f]+|\d+)(, lsl #12)?$)"),
                 R(R"(\[sp, #-(0x[0-9a-f]+|\d+)\]!$)")},
                {R(R"(^sub\s+sp, sp, [xw]\d+)")}};
    }
    if (format.find("arm") != std::string::npos) {
        return {{R(R"(^sub(?:\.w|s)?\s+sp, (?:sp, )?#(\d+)$)")},
                {R(R"(^sub(?:\.w|s)?\s+sp, sp, (?:r\d+|ip|lr|fp|sl)$)")}};
    }
    if (format.find("powerpc") != std::string::npos) {
        return {{R(R"(^st[dw]u\s+r\d+,-(\d+)\(r1\)$)"), R(R"(^addi\s+r1,r1,-(\d+)$)")},
                {R(R"(^st[dw]ux\s+r\d+,r1,r\d+$)"), R(R"(^mr\s+r1,r\d+$)")}};
    }
    if (format.find("s390") != std::string::npos) {
        return {{R(R"(^la[y]?\s+%r15,-(\d+)\(%r15\)$)"), R(R"(^ag[fh]i\s+%r15,-(\d+)$)")},
                {R(R"(^(?:lgr|sgr|agr)\s+%r15,%r\d+$)")}};
    }
    if (format.find("mips") != std::string::npos) {
        return {{R(R"(^d?addiu\s+sp,sp,-(\d+)$)")},
                {R(R"(^d?(?:addu|subu)\s+sp,sp,\w+$)"), R(R"(^move\s+sp,\w+$)")}};
    }
    if (format.find("riscv") != std::string::npos) {
        return {{R(R"(^addi?\s+sp,sp,-(\d+)$)")},
                {R(R"(^(?:add|sub)\s+sp,sp,\w+$)"), R(R"(^mv\s+sp,\w+$)")}};
    }
    return {};
}

struct Instruction {
    unsigned long long address = 0;
    std::string mnemonic;
    std::string operands; // without objdump's comment
};

bool is_call(const std::string& mnemonic)
{
    static const std::regex calls("call[lq]?|bl|blx|blr|bctrl|brasl|basr|jal|jalr|bal|bgezal");
    return std::regex_match(mnemonic, calls);
}

bool calls_stack_probe(const Instruction& instruction)
{
    static const std::regex probe("chkstk|probestack|alloca");
    return std::regex_search(instruction.operands, probe);
}

bool steps_by_a_page(const Instruction& instruction)
{
    static const std::regex page(
        R"((^|[^0-9A-Za-z_])(-?4096|\$0x1000|#0x1000|#0x1, lsl #12)([^0-9]|$))");
    return std::regex_search(instruction.operands, page);
}

// The address a branch goes to inside the same function, or 0.
unsigned long long branch_target(const Instruction& instruction, const std::string& function)
{
    static const std::regex target(R"(([0-9a-f]+) <([^>+]+)(\+0x[0-9a-f]+)?>)");
    std::smatch match;
    if (std::regex_search(instruction.operands, match, target) && match[2] == function) {
        return std::stoull(match[1], nullptr, 16);
    }
    return 0;
}

// How far one instruction moves the stack pointer down: 0 for not at all,
// and more than a page for a move by a register's value.
long long stack_move(const Instruction& instruction, const StackMoves& moves)
{
    const std::string text = instruction.mnemonic + " " + instruction.operands;
    std::smatch match;
    for (const std::regex& by_register : moves.by_register) {
        if (std::regex_search(text, by_register)) {
            return PROBE_PAGE_SIZE + 1;
        }
    }
    for (const std::regex& by_bytes : moves.by_bytes) {
        if (std::regex_search(text, match, by_bytes)) {
            const long long bytes = std::stoll(match[1], nullptr, 0);
            return match.size() > 2 && match[2].matched ? bytes << 12 : bytes;
        }
    }
    return 0;
}

// Whether `branch` closes a loop, over instructions read so far, that steps
// by one page.
bool closes_page_loop(const Instruction& branch, const std::string& function,
                      const std::vector<Instruction>& read)
{
    const unsigned long long target = branch_target(branch, function);
    if (target == 0 || target >= branch.address) {
        return false;
    }
    return std::ranges::any_of(read, [target](const Instruction& earlier) {
        return earlier.address >= target && steps_by_a_page(earlier);
    });
}

// One line of objdump's output, when it is an instruction.
std::optional<Instruction> instruction_of(const std::string& line)
{
    static const std::regex instruction_line(R"(^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$)");
    static const std::regex comment(R"(\s+(#|//|@)\s.*$)");
    std::smatch match;
    if (!std::regex_match(line, match, instruction_line)) {
        return std::nullopt;
    }
    return Instruction{std::stoull(match[1], nullptr, 16), match[2],
                       std::regex_replace(std::string(match[3]), comment, "")};
}

} // namespace

FrameSetUp read_frame_set_up(const std::string& disassembly)
{
    static const std::regex format_line(R"(file format (\S+))");
    static const std::regex function_line(R"(^[0-9a-f]+ <([^>]+)>:$)");

    FrameSetUp set_up;
    StackMoves moves;
    std::string function;
    std::vector<Instruction> read;
    bool probed_ahead = false;
    std::istringstream lines(disassembly);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, format_line)) {
            set_up.format = match[1];
            moves = stack_moves_of(set_up.format);
        } else if (std::regex_match(line, match, function_line)) {
            function = match[1];
        } else if (const std::optional<Instruction> instruction = instruction_of(line)) {
            if (is_call(instruction->mnemonic) && !calls_stack_probe(*instruction)) {
                break;
            }
            read.push_back(*instruction);
            probed_ahead = probed_ahead || is_call(instruction->mnemonic) ||
                           closes_page_loop(*instruction, function, read);
            const long long bytes = stack_move(*instruction, moves);
            set_up.stack_moves += bytes > 0 ? 1 : 0;
            if (bytes > PROBE_PAGE_SIZE && !probed_ahead && set_up.unprobed_move.empty()) {
                set_up.unprobed_move = line;
            }
        }
    }
    return set_up;
}
