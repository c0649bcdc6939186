// Reads the probe's output back into its lines and values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LevelLine {
    int level = 0;
    std::string top_text;
    std::string bottom_text;
    std::int64_t distance = 0;
};

struct ProbeOutput {
    std::optional<std::string> start_text; // from the start line, if it came first
    std::vector<LevelLine> levels;         // every level line, in order
    std::vector<std::string> malformed;    // lines in neither format, or out of place
    bool ends_in_partial_line = false;     // the last bytes are not a whole line
};

// Whether lines written to text-mode standard output end in "\r\n" here.
#if defined(_WIN32)
inline constexpr bool PLATFORM_LINES_END_IN_CRLF = true;
#else
inline constexpr bool PLATFORM_LINES_END_IN_CRLF = false;
#endif

// Splits `output` into lines ending in "\n" (or "\r\n" when `crlf` is set)
// and matches each against the start line and the level line formats.
ProbeOutput parse_probe_output(const std::string& output, bool crlf = PLATFORM_LINES_END_IN_CRLF);

// The distance between level 0 and level 1: one level's frame. The caller
// makes sure there are two levels.
std::int64_t level_step(const ProbeOutput& out);

// How many digits a grouped hexadecimal text has, commas not counted.
std::int64_t digit_count(const std::string& text);

// The value of a grouped hexadecimal text such as "12,FF7C"; nullopt when
// the text is not grouped exactly so (upper case, no leading zero, fours
// counted from the right).
std::optional<std::uint64_t> parse_grouped_hex(const std::string& text);
