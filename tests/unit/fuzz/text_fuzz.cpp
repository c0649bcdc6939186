// libFuzzer target for the text builder and the grouped-hex formatter.
//
// Input: bytes 0-7 a value, byte 8 which scratch block request to refuse
// while formatting it (0: none), byte 9 where the builder starts, then the
// builder's pieces, each a header byte (its length in the low six bits, bit
// 6 set for a formatted piece, bit 7 set to refuse that piece's block)
// followed by that many text bytes. A length of 63 there means the next two
// bytes give it (big-endian, up to LONGEST_PIECE), so that a piece can be
// longer than the scratch block. Each result is held against a model
// written independently of the code under test.
#include "support/scripted_scratch_block.hpp"
#include "text/grouped_hex.hpp"
#include "text/right_aligned.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t BUFFER_SIZE = 64;
constexpr std::size_t GUARD_SIZE = 16;
constexpr char UNTOUCHED = '\x5A';
constexpr std::size_t LENGTH_FOLLOWS = 0x3F;
constexpr std::size_t LONGEST_PIECE = 2 * FORMAT_SCRATCH_SIZE;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "text_fuzz: %s\n", what);
        std::abort();
    }
}

// The whole value in one conversion, then a comma before each group of four
// digits counted from the right.
std::string reference_grouped_hex(std::uintptr_t value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRIXPTR, value);
    std::string grouped;
    const std::size_t count = std::strlen(digits);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 4 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

void check_formatter(std::uintptr_t value, std::uint8_t refused)
{
    const std::string expected = reference_grouped_hex(value);
    const auto digits = static_cast<std::size_t>(
        std::count_if(expected.begin(), expected.end(), [](char c) { return c != ','; }));
    reset_scratch_blocks();
    if (refused != 0) {
        refuse_scratch_block(refused);
    }
    const char* text = format_grouped_hex(value);
    const ScratchCounts counts = scratch_counts();
    require(counts.taken == counts.released, "a scratch block was kept");
    require(counts.most_in_use <= 1, "two scratch blocks were out at once");
    require(counts.taken + counts.refused == static_cast<std::int64_t>(digits),
            "not one scratch block request per digit");
    if (refused != 0 && refused <= digits) {
        require(text == nullptr, "a refused digit did not make the text null");
        return;
    }
    require(text != nullptr, "no text although every block was given");
    require(expected == text, "text differs from the reference");
}

void check_builder(const std::uint8_t* data, std::size_t size, std::size_t start)
{
    char buffer[BUFFER_SIZE + GUARD_SIZE];
    std::memset(buffer, UNTOUCHED, sizeof buffer);
    std::string model(buffer, sizeof buffer);
    auto position = static_cast<std::int32_t>(start);
    std::int32_t model_position = position;

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t header = data[at++];
        std::size_t length = header & 0x3FU;
        if (length == LENGTH_FOLLOWS && size - at >= 2) {
            length =
                std::min<std::size_t>((std::size_t{data[at]} << 8U) | data[at + 1], LONGEST_PIECE);
            at += 2;
        }
        length = std::min(length, size - at);
        std::string piece(reinterpret_cast<const char*>(data + at), length);
        at += length;
        piece.erase(std::find(piece.begin(), piece.end(), '\0'), piece.end());
        const bool formatted = (header & 0x40U) != 0;
        const bool refused = formatted && (header & 0x80U) != 0;
        // A formatted piece must fit the scratch block with its terminator.
        const bool too_long = formatted && piece.size() >= FORMAT_SCRATCH_SIZE;

        reset_scratch_blocks();
        if (refused) {
            refuse_scratch_block(1);
        }
        position = formatted ? prepend_formatted(buffer, position, "%s", piece.c_str())
                             : prepend_text(buffer, position, piece.c_str());

        if (refused || too_long) {
            require(position < 0 && position < model_position,
                    "a refused block or a piece longer than the block did not give a position "
                    "below 0 and the last one");
        } else {
            model_position -= static_cast<std::int32_t>(piece.size());
            if (model_position >= 0) {
                model.replace(static_cast<std::size_t>(model_position), piece.size(), piece);
            }
            require(position == model_position, "position differs from the model");
        }
        model_position = position;
        require(std::memcmp(buffer, model.data(), sizeof buffer) == 0,
                "buffer differs from the model");
        const ScratchCounts counts = scratch_counts();
        require(counts.taken == counts.released, "a scratch block was kept");
        require(!formatted || counts.taken + counts.refused == 1,
                "a formatted piece did not ask for exactly one scratch block");
    }
    for (std::size_t i = start; i < sizeof buffer; ++i) {
        require(buffer[i] == UNTOUCHED, "a byte at or after the start was written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, std::min<std::size_t>(size, sizeof raw));
    check_formatter(static_cast<std::uintptr_t>(raw), size > 8 ? data[8] : 0);
    if (size > 10) {
        check_builder(data + 10, size - 10, data[9] % (BUFFER_SIZE + 1));
    }
    return 0;
}
