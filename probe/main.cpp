// stack-probe: shows how far the main thread's stack reaches by descending
// through it one large frame at a time until the stack-overflow fault ends
// the process.
#include "platform/stack_reservation.hpp"
#include "probe/address_text.hpp"
#include "probe/descend.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Standard output's buffer. Every line is flushed as soon as it is printed,
// so the buffer needs to hold one line, and the longest one is shorter than
// this. Given here, it spares the C library's first print the heap block,
// the fstat and the terminal check it would otherwise make for a buffer.
constexpr std::size_t OUTPUT_BUFFER_SIZE = 256;
char output_buffer[OUTPUT_BUFFER_SIZE];

} // namespace

int main(int /*argc*/, char** /*argv*/, char** /*envp*/)
{
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    apply_stack_reservation();
    std::int32_t first_local;
    first_stack_location = &first_local;

    std::printf("First location on stack: %s\n", address_text(address_value(first_stack_location)));
    std::fflush(stdout);
    descend(0);
}
