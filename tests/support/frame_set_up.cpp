#include "support/frame_set_up.hpp"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// How one family of targets writes a move of the stack pointer: down by an
// immediate number of bytes (its first group; a second group, when matched,
// shifts it left by 12 bits), or to a register's value. Its pages are
// `page_size` bytes, and on some the instruction after a branch (its delay
// slot) belongs to the branch.
struct StackMoves {
    std::vector<std::regex> by_bytes;
    std::vector<std::regex> by_register;
    long long page_size = PROBE_PAGE_SIZE;
    bool delay_slot = false;
};

StackMoves stack_moves_of(const std::string& format)
{
    using R = std::regex;
    if (format.find("i386") != std::string::npos || format.find("x86-64") != std::string::npos) {
        return {{R(R"(^sub[lq]?\s+\$(0x[0-9a-f]+),%[re]sp$)"),
                 R(R"(^lea[lq]?\s+-(0x[0-9a-f]+)\(%[re]sp\),%[re]sp$)")},
                {R(R"(^sub[lq]?\s+%\w+,%[re]sp$)")}};
    }
    if (format.find("sparc") != std::string::npos) {
        return {{R(R"(^(?:add|save)\s+%sp, -(\d+), %sp$)")},
                {R(R"(^(?:add|sub|save)\s+%sp, %\w+, %sp$)")},
                PROBE_PAGE_SIZE,
                true};
    }
    if (format.find("alpha") != std::string::npos) {
        return {{R(R"(^lda\s+sp,-(\d+)\(sp\)$)")}, {R(R"(^subq\s+sp,\w+,sp$)")}, 8192};
    }
    if (format.find("m68k") != std::string::npos) {
        return {{R(R"(^(?:addal|addaw|addl|addw)\s+#-(\d+),%sp$)"),
                 R(R"(^link[lw]?\s+%fp,#-(\d+)$)"), R(R"(^lea\s+%sp@\(-(\d+)\),%sp$)")},
                {R(R"(^(?:subal|subl|moveal|movel)\s+%\w+,%sp$)")}};
    }
    if (format.find("hppa") != std::string::npos) {
        // The stack grows upward: a move is to where r1 or another register
        // points.
        return {{}, {R(R"(^ldo\s+-?\w+\(r\d+\),sp$)"), R(R"(^copy\s+r\d+,sp$)")}};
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
                {R(R"(^d?(?:addu|subu)\s+sp,sp,\w+$)"), R(R"(^move\s+sp,\w+$)")},
                PROBE_PAGE_SIZE,
                true};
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
    static const std::regex calls(
        "call[lq]?|bl|blx|blr|bctrl|brasl|basr|jal|jalr|bal|bgezal|jsr|bsr[lw]?|b,l|be,l|bve?,l");
    return std::regex_match(mnemonic, calls);
}

bool calls_stack_probe(const Instruction& instruction)
{
    static const std::regex probe("chkstk|probestack|alloca");
    return std::regex_search(instruction.operands, probe);
}

// A call that reads its own address into a register (32-bit x86 and SPARC
// position independent code): no frame is set up by it, so reading goes on.
bool calls_pc_thunk(const Instruction& instruction)
{
    static const std::regex thunk("get_pc_thunk");
    return std::regex_search(instruction.operands, thunk);
}

// Whether the instruction reads or writes memory: it names a memory operand
// ("(", "[", or m68k's "@") and is not one that only computes an address.
bool accesses_memory(const Instruction& instruction)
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

// What stack_move says of a move to a register's value: more than any page.
constexpr long long MOVE_BY_REGISTER = 1LL << 40;

// How far one instruction moves the stack pointer down: 0 for not at all,
// MOVE_BY_REGISTER for a move by a register's value.
long long stack_move(const Instruction& instruction, const StackMoves& moves)
{
    const std::string text = instruction.mnemonic + " " + instruction.operands;
    std::smatch match;
    for (const std::regex& by_register : moves.by_register) {
        if (std::regex_search(text, by_register)) {
            return MOVE_BY_REGISTER;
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

// A loop that a backward branch closes. It is a page loop when its body
// steps by one page and reads or writes memory.
struct Loop {
    bool closed = false;      // the branch goes back within the function
    bool steps = false;       // the body steps by one page
    bool touches = false;     // the body reads or writes memory
    bool moves_stack = false; // the body moves the stack pointer itself
};

// The loop that the branch `read[last]` closes, if it goes back. On MIPS the
// instruction after a branch (its delay slot) belongs to the body.
Loop loop_closed_by(const std::vector<Instruction>& read, std::size_t last,
                    const std::string& function, const StackMoves& moves, bool delay_slot)
{
    const Instruction& branch = read[last];
    const unsigned long long target = branch_target(branch, function);
    if (target == 0 || target >= branch.address) {
        return {};
    }
    const std::size_t end = std::min(read.size(), last + (delay_slot ? 2 : 1));
    Loop loop{.closed = true};
    for (std::size_t i = 0; i < end; ++i) {
        if (read[i].address < target) {
            continue;
        }
        loop.steps = loop.steps || steps_by_a_page(read[i], moves.page_size);
        loop.touches = loop.touches || accesses_memory(read[i]);
        loop.moves_stack = loop.moves_stack || stack_move(read[i], moves) > 0;
    }
    return loop;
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

// What objdump says of the one function it disassembled: its file format,
// its name, and its instructions up to the first call that is not part of
// setting up its frame, each with its line.
struct Listing {
    std::string format;
    std::string function;
    std::vector<Instruction> instructions;
    std::vector<std::string> lines;
};

Listing read_listing(const std::string& disassembly)
{
    static const std::regex format_line(R"(file format (\S+))");
    static const std::regex function_line(R"(^[0-9a-f]+ <([^>]+)>:$)");
    Listing listing;
    std::istringstream lines(disassembly);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, format_line)) {
            listing.format = match[1];
        } else if (std::regex_match(line, match, function_line)) {
            listing.function = match[1];
        } else if (const std::optional<Instruction> instruction = instruction_of(line)) {
            if (is_call(instruction->mnemonic) && !calls_stack_probe(*instruction) &&
                !calls_pc_thunk(*instruction)) {
                break;
            }
            listing.instructions.push_back(*instruction);
            listing.lines.push_back(line);
        }
    }
    return listing;
}

} // namespace

FrameSetUp read_frame_set_up(const std::string& disassembly)
{
    const Listing listing = read_listing(disassembly);
    const std::vector<Instruction>& read = listing.instructions;
    const std::string& function = listing.function;
    const StackMoves moves = stack_moves_of(listing.format);
    FrameSetUp set_up;
    set_up.format = listing.format;

    // A call of a stack-probing routine, or a page loop that leaves the stack
    // pointer alone and touches the pages below it, probes ahead of the
    // moves that follow. A page loop that moves the stack pointer itself
    // probes as it goes, and what it leaves to move by a number of bytes
    // must be at most a page; a move to a register's value after it takes
    // the stack pointer to where the loop stopped.
    const bool delay_slot = moves.delay_slot;
    bool probed_ahead = false;
    bool after_stepping_loop = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Instruction& instruction = read[i];
        if (calls_stack_probe(instruction)) {
            probed_ahead = true;
        }
        const Loop loop = loop_closed_by(read, i, function, moves, delay_slot);
        const bool page_loop = loop.closed && loop.steps && loop.touches;
        if (page_loop) {
            probed_ahead = probed_ahead || !loop.moves_stack;
            after_stepping_loop = after_stepping_loop || loop.moves_stack;
        }
        // A loop that moves the stack pointer again and again without
        // touching memory moves it past pages it never touches.
        const bool untouched_loop = loop.closed && loop.moves_stack && !loop.touches;
        const long long bytes = stack_move(instruction, moves);
        set_up.stack_moves += bytes > 0 ? 1 : 0;
        const bool to_loop_end = after_stepping_loop && bytes == MOVE_BY_REGISTER;
        const bool unprobed =
            untouched_loop || (bytes > moves.page_size && !probed_ahead && !to_loop_end);
        if (unprobed && set_up.unprobed_move.empty()) {
            set_up.unprobed_move = listing.lines[i];
        }
    }
    return set_up;
}
