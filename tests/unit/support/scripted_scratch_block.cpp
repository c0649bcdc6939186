/*
 * Stands in for text/scratch_block.cpp in test binaries, numbering each request so that a chosen
 * one can fail.
 */
#include "support/scripted_scratch_block.hpp"

#include "text/right_aligned.hpp"
#include "text/scratch_block.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

// Constant initial values matter: a refusal may be set from another file's initialiser before
// main, and must not be overwritten afterwards.
ScratchCounts counts;
std::int64_t requests = 0;
std::int64_t refused_request = 0;

} // namespace

void reset_scratch_blocks()
{
    counts = ScratchCounts{};
    requests = 0;
    refused_request = 0;
}

void refuse_scratch_block(std::int64_t ordinal)
{
    // Stored as an absolute request number: after 8 requests, ordinal 1 means request 9. A later
    // call replaces a pending refusal.
    refused_request = requests + ordinal;
}

ScratchCounts scratch_counts()
{
    return counts;
}

char* take_scratch_block()
{
    ++requests;
    if (requests == refused_request) {
        ++counts.refused;
        return nullptr;
    }
    ++counts.taken;
    counts.most_in_use = std::max(counts.most_in_use, counts.taken - counts.released);
    return static_cast<char*>(std::malloc(FORMAT_SCRATCH_SIZE));
}

void release_scratch_block(char* block)
{
    ++counts.released;
    std::free(block);
}
