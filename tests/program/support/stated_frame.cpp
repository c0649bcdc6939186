/*
 * Picks the statements about descend out of a stack-usage report, and reads whole files for the
 * tests.
 */
#include "support/stated_frame.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

std::vector<StatedFrame> stated_frames_of_descend(const std::string& report)
{
    // "a.cpp:9:6:void descend(int32_t)", 48 and "static", parted by tabs, give 48 bytes of kind
    // "static"; a final "\r" stays out of the kind.
    static const std::regex entry(
        R"(^(.*(?:[:\s]descend(?:\(.*\))?|_Z7descendi[.\w]*))\t(\d+)\t(\S+)\r?$)");
    std::vector<StatedFrame> frames;
    std::istringstream lines(report);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, entry)) {
            frames.push_back({line, std::stoll(match[2]), match[3]});
        }
    }
    return frames;
}

std::string read_text_file(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), {}};
}
