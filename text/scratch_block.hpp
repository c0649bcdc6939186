// The heap block that prepend_formatted formats one piece into.
//
// The program links scratch_block.cpp; a test binary may link its own
// definitions in its place to count the blocks or to refuse one.
#pragma once

// Takes a block of FORMAT_SCRATCH_SIZE bytes from the heap; null when none
// can be had.
char* take_scratch_block();

// Gives back a block that take_scratch_block returned.
void release_scratch_block(char* block);
