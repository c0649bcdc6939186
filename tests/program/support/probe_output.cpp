/*
 * Turns the probe's raw output into typed values and keeps whatever does not fit.
 * parse_probe_output cuts the text at the chosen line ending and sorts each piece into the start
 * text, a level or the malformed list, so no line is dropped. Addresses stay as text there;
 * digit_count and parse_grouped_hex work on such text later, and the latter shares its pattern
 * with the parser.
 */
#include "support/probe_output.hpp"

#include <algorithm>
#include <regex>

namespace {

// A grouped hexadecimal text of up to 64 bits: no leading zero, upper case,
// fours counted from the right.
#define GROUPED_HEX "(?:0|[1-9A-F][0-9A-F]{0,3})(?:,[0-9A-F]{4}){0,3}"

// The level number of "%3d": right-aligned, filled with spaces to three columns.
std::string level_field(int level)
{
    std::string field = std::to_string(level);
    if (field.size() < 3) {
        field.insert(0, 3 - field.size(), ' ');
    }
    return field;
}

} // namespace

std::int64_t level_step(const ProbeOutput& out)
{
    // With fewer than two levels, at() throws std::out_of_range.
    return out.levels.at(1).distance - out.levels.at(0).distance;
}

std::int64_t digit_count(const std::string& text)
{
    return static_cast<std::int64_t>(text.size()) - std::count(text.begin(), text.end(), ',');
}

std::optional<std::uint64_t> parse_grouped_hex(const std::string& text)
{
    static const std::regex grouped(GROUPED_HEX);
    if (!std::regex_match(text, grouped)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c != ',') {
            // Digits sort before letters, so one comparison tells them apart: "12,FF7C" gives
            // 0x12FF7C, or 1245052. The pattern allows at most sixteen digits, so the value cannot
            // overflow.
            value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
    }
    return value;
}

ProbeOutput parse_probe_output(const std::string& output, bool crlf)
{
    // An address's text on a line: grouped hexadecimal, or "?" where it could not be made.
    const std::string grouped = "(" GROUPED_HEX "|\\?)";
    static const std::regex start_line("First location on stack: " + grouped);
    static const std::regex level_line("Iteration = ( *(-?[0-9]+)):  Stack Top/Bottom/Bytes: " +
                                       grouped + "  " + grouped + "  (-?[0-9]+)");
    const std::string ending = crlf ? "\r\n" : "\n";

    ProbeOutput parsed;
    std::size_t begin = 0;
    while (begin < output.size()) {
        const std::size_t end = output.find(ending, begin);
        if (end == std::string::npos) {
            parsed.ends_in_partial_line = true;
            parsed.malformed.push_back(output.substr(begin));
            break;
        }
        // The ending is cut off here; a "\r" left over when `crlf` is false matches neither
        // format.
        const std::string line = output.substr(begin, end - begin);
        const bool first = begin == 0;
        begin = end + ending.size();

        std::smatch match;
        if (first && std::regex_match(line, match, start_line)) {
            // The pattern takes any number of spaces, so the padding is compared separately: level
            // 7 must read "  7", and " 7" is malformed.
            parsed.start_text = match[1];
        } else if (!first && std::regex_match(line, match, level_line) &&
                   match[1] == level_field(std::stoi(match[2]))) {
            parsed.levels.push_back(
                {std::stoi(match[2]), match[3], match[4], std::stoll(match[5])});
        } else {
            parsed.malformed.push_back(line);
        }
    }
    return parsed;
}
