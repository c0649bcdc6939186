// Runs a program as a child process and collects what it wrote and how it ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class OutputRoute {
    pipe,     // standard output is a pipe that the parent reads
    file,     // standard output is a regular file, read after the child ended
    dev_null, // /dev/null (POSIX only)
    dev_full, // /dev/full, where every write fails (POSIX only)
    closed,   // no standard output at all (POSIX only)
};

// The route's name, for test names and messages.
inline const char* route_name(OutputRoute route)
{
    switch (route) {
    case OutputRoute::pipe:
        return "pipe";
    case OutputRoute::file:
        return "file";
    case OutputRoute::dev_null:
        return "dev_null";
    case OutputRoute::dev_full:
        return "dev_full";
    case OutputRoute::closed:
        return "closed";
    }
    return "unknown";
}

// Lets test frameworks print a route by name.
inline void PrintTo(OutputRoute route, std::ostream* os)
{
    *os << route_name(route);
}

// A stack size limit in bytes, soft and hard; UNLIMITED for none. Both are
// set, so that the child's limits do not depend on the parent's.
struct StackLimit {
    static constexpr std::uint64_t UNLIMITED = ~std::uint64_t{0};
    std::uint64_t soft = UNLIMITED;
    std::uint64_t hard = UNLIMITED;
};

// One write of the child to standard output, as the system saw it.
struct TracedWrite {
    std::string bytes;  // what the child asked to write
    std::string result; // what the call returned: a count, or "-1 ERRNO (...)"
};

struct ChildSetup {
    std::vector<std::string> arguments; // after the program's own name
    // NAME=VALUE entries: the child's whole environment on POSIX; on Windows
    // they are added to the parent's, which the system needs.
    std::vector<std::string> environment;
    OutputRoute route = OutputRoute::pipe;

    // POSIX only. The child's RLIMIT_STACK, when set (set by the host's
    // prlimit, which then starts the program).
    std::optional<StackLimit> stack_limit;
    // POSIX only. Address-space randomisation off for the child (by the
    // host's setarch -R).
    bool fixed_addresses = false;
    // POSIX only, with OutputRoute::pipe. When not 0, the parent reads this
    // many lines and closes its end of the pipe. The pipe then holds four
    // writes, so the child can be at most four writes ahead of the reader
    // when it stops.
    std::size_t lines_before_closing = 0;
    // POSIX only. Every write the child attempts on standard output traced
    // (by the host's strace), and its standard error read back: for routes
    // whose bytes cannot be read back.
    bool trace_writes = false;
    // A program of the build machine (readelf, valgrind): started as it is,
    // never through the emulator that runs this build's own programs.
    bool host_program = false;
};

struct ChildResult {
    std::string output; // all bytes the child wrote to standard output
    // POSIX only, with OutputRoute::pipe: each write of the child, in order.
    // The pipe passes every write of up to PIPE_BUF bytes as one packet.
    std::vector<std::string> writes;
    // With trace_writes: each write the child attempted on standard output,
    // in order, and all it wrote to standard error (less an emulator's own
    // report of the signal that ended it).
    std::vector<TracedWrite> attempted_writes;
    std::string error_output;
    bool signalled = false;    // ended by a signal (POSIX only)
    int signal = 0;            // the signal that ended it, when signalled
    std::uint32_t exit_code{}; // its exit status, when not signalled
    bool timed_out = false;    // killed after running too long
    // POSIX only. Why the system refused a set-up step (a stack limit, fixed
    // addresses), in which case the program was not run; empty when every
    // step was taken.
    std::string refused_setup;
};

// Runs `program` with core dumps off and standard input closed, and kills it
// if it runs longer than a minute. When the child cannot be started, fails
// the calling test with the reason and returns at once. When the system
// refuses a step of `setup` (a stack limit, fixed addresses), says so in
// refused_setup instead, for the caller to skip its test with that reason.
ChildResult run_child(const std::string& program, const ChildSetup& setup);

// Whether this build's programs run under an emulator that maps their stack
// itself before they start (qemu-user), so that a stack limit set for the
// child does not size the stack they descend through.
bool child_stack_sized_by_emulator();

// Whether the child ended the way an unhandled stack overflow ends a
// process here: SIGSEGV on POSIX, the status 0xC00000FD on Windows.
bool ended_by_stack_overflow(const ChildResult& result);

// How the child ended, for messages.
std::string describe_end(const ChildResult& result);
