// Runs a program as a child process and collects what it wrote and how it ended.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

enum class OutputRoute {
    pipe, // standard output is a pipe that the parent reads
    file, // standard output is a regular file, read after the child ended
};

// The route's name, for test names and messages.
const char* route_name(OutputRoute route);

// Lets test frameworks print a route by name.
inline void PrintTo(OutputRoute route, std::ostream* os)
{
    *os << route_name(route);
}

struct ChildSetup {
    std::vector<std::string> arguments; // after the program's own name
    // NAME=VALUE entries: the child's whole environment on POSIX; on Windows
    // they are added to the parent's, which the system needs.
    std::vector<std::string> environment;
    OutputRoute route = OutputRoute::pipe;
};

struct ChildResult {
    std::string output;        // all bytes the child wrote to standard output
    bool signalled = false;    // ended by a signal (POSIX only)
    int signal = 0;            // the signal that ended it, when signalled
    std::uint32_t exit_code{}; // its exit status, when not signalled
};

// Runs `program` with core dumps off and standard input closed; fails the
// calling test when the child cannot be started.
ChildResult run_child(const std::string& program, const ChildSetup& setup);

// Whether the child ended the way an unhandled stack overflow ends a
// process here: SIGSEGV on POSIX, the status 0xC00000FD on Windows.
bool ended_by_stack_overflow(const ChildResult& result);

// How the child ended, for messages.
std::string describe_end(const ChildResult& result);
