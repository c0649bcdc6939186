// Scratch blocks for test binaries: counted, and refused on request.
#pragma once

#include <cstdint>

struct ScratchCounts {
    std::int64_t taken = 0;       // blocks handed out
    std::int64_t released = 0;    // blocks given back
    std::int64_t refused = 0;     // requests answered with null
    std::int64_t most_in_use = 0; // most blocks out at one time
};

// Forgets all counts and refusals.
void reset_scratch_blocks();

// Makes the `ordinal`-th request from now (1 is the next) return null.
void refuse_scratch_block(std::int64_t ordinal);

// The counts since the last reset.
ScratchCounts scratch_counts();
