// For a test build of the probe: SCRATCH_REFUSE_BLOCK=N makes the N-th
// scratch block request of the run fail.
#include "support/scripted_scratch_block.hpp"

#include <cstdlib>

namespace {

const bool configured = [] {
    if (const char* ordinal = std::getenv("SCRATCH_REFUSE_BLOCK")) {
        refuse_scratch_block(std::atoll(ordinal));
    }
    return true;
}();

} // namespace
