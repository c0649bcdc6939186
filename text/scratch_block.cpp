/*
 * Plain malloc and free behind the two functions that prepend_formatted calls.
 */
#include "text/scratch_block.hpp"

#include "text/right_aligned.hpp"

#include <cstdlib>

char* take_scratch_block()
{
    return static_cast<char*>(std::malloc(FORMAT_SCRATCH_SIZE));
}

void release_scratch_block(char* block)
{
    std::free(block);
}
