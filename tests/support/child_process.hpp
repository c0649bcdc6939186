// Runs a program as a child process and collects what it wrote and how it ended.
#pragma once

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
    std::vector<std::string> arguments;   // after the program's own name
    std::vector<std::string> environment; // the child's whole environment
    OutputRoute route = OutputRoute::pipe;
};

struct ChildResult {
    std::string output;     // all bytes the child wrote to standard output
    bool signalled = false; // ended by a signal (POSIX)
    int signal = 0;         // the signal that ended it, when signalled
    int exit_code = 0;      // its exit status, when not signalled
};

// Runs `program` with core dumps off and standard input closed; fails the
// calling test when the child cannot be started.
ChildResult run_child(const std::string& program, const ChildSetup& setup);
