// For a test build of the probe: SCRATCH_REFUSE_BLOCK=N makes the N-th
// scratch block request of the run fail.
#include "support/scripted_scratch_block.hpp"

#include <cstdlib>

namespace {

bool refuse_as_the_environment_says() noexcept
{
    if (const char* ordinal = std::getenv("SCRATCH_REFUSE_BLOCK")) {
        refuse_scratch_block(std::strtoll(ordinal, nullptr, 10));
    }
    return true;
}

const bool configured = refuse_as_the_environment_says();

} // namespace
