// The compiler's statements of descend's frame, as -fstack-usage writes them
// (tests/collect_frame_sizes.cmake gathers them into one file).
#pragma once

#include <string>
#include <vector>

// One statement: "PLACE:FUNCTION<tab>BYTES<tab>KIND".
struct StatedFrame {
    std::string line;
    long long bytes = 0;
    std::string kind; // "static": one fixed size; "dynamic,bounded": a bound
};

// The statements of descend's frame in `report`, however the compiler
// names it ("void descend(int32_t)", "descend", "_Z7descendi").
std::vector<StatedFrame> stated_frames_of_descend(const std::string& report);

// The whole of the file at `path`; fails the calling test where it cannot
// be read.
std::string read_text_file(const char* path);
