/*
 * Starts a program with fork and execve under chosen limits and output route, and turns its output
 * and wait status into a ChildResult. run_child prepares the argument and environment arrays, the
 * output descriptor and a report pipe before the fork. The parent first learns from the report
 * pipe whether set-up was refused, then drains the output pipe, then reaps the child; output sent
 * to a file is read after that. Reading and waiting share one deadline, and a child that outlives
 * it is killed.
 */
#include "support/child_process.hpp"

#include "child_emulator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto CHILD_TIME_LIMIT = std::chrono::seconds(60);
constexpr int PACKETS_IN_PIPE = 4;

// The pointers lead into `strings`, which must stay alive and unchanged until execve has used
// them. The closing null marks the end of the array, as execve requires.
std::vector<char*> c_strings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

int milliseconds_until(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll wait without limit, so a deadline already past becomes 0.
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// Reads until end of file, the deadline, or `lines` newlines (0: no limit).
std::string read_output(int fd, std::size_t lines, Clock::time_point deadline)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        // The text may hold more than `lines` newlines, since one read can bring several.
        if (lines != 0 &&
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) {
            return text;
        }
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, milliseconds_until(deadline));
        if (ready == 0) {
            return text;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                // The next round works out the timeout anew, so interruptions do not extend the
                // deadline.
                continue;
            }
            return text;
        }
        // poll also wakes when the last writer closes the pipe; read then returns 0, which ends
        // the loop.
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

// Waits for the child until the deadline, then kills it.
int wait_for(pid_t pid, Clock::time_point deadline, bool& timed_out)
{
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return status;
        }
        // After the kill the loop goes on until waitpid reaps the child, so no zombie stays
        // behind. `timed_out` must come in false, as it also keeps the signal from being sent
        // twice.
        if (Clock::now() >= deadline && !timed_out) {
            timed_out = true;
            kill(pid, SIGKILL);
        }
        usleep(1000);
    }
}

rlim_t as_rlim(std::uint64_t bytes)
{
    return bytes == StackLimit::UNLIMITED ? RLIM_INFINITY : static_cast<rlim_t>(bytes);
}

std::string limit_text(rlim_t limit)
{
    return limit == RLIM_INFINITY ? "unlimited" : std::to_string(limit);
}

// The child's RLIMIT_STACK: the hard limit is the parent's where `limit`
// names none.
rlimit child_stack_limit(const StackLimit& limit)
{
    // These values stand if getrlimit fails, leaving the hard limit unlimited.
    rlimit parent{RLIM_INFINITY, RLIM_INFINITY};
    getrlimit(RLIMIT_STACK, &parent);
    return {as_rlim(limit.soft), limit.hard ? as_rlim(*limit.hard) : parent.rlim_max};
}

// A set-up step that the system refused, as the child reports it to the
// parent through a pipe that closes unwritten when the program starts.
enum class SetupStep { stack_limit, fixed_addresses };

struct Refusal {
    SetupStep step;
    int error; // errno
};

[[noreturn]] void report_refusal(int report_fd, SetupStep step)
{
    // errno is saved first, before write can change it.
    const Refusal refusal{step, errno};
    // Without the report the parent sees only the exit status and fails the test.
    [[maybe_unused]] const ssize_t written = write(report_fd, &refusal, sizeof refusal);
    _exit(126);
}

// What the child reported as refused, for a skip message; empty when the
// pipe closed without a report.
std::string read_refusal(int report_fd, const rlimit& stack)
{
    Refusal refusal{};
    ssize_t n = 0;
    do {
        // This blocks until the child reports, exits or reaches execve, which closes its write
        // end. The parent must have closed its own write end before, or end of file would never
        // come.
        n = read(report_fd, &refusal, sizeof refusal);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof refusal)) {
        return "";
    }
    const std::string step = refusal.step == SetupStep::stack_limit
                                 ? "setrlimit(RLIMIT_STACK) to soft " + limit_text(stack.rlim_cur) +
                                       ", hard " + limit_text(stack.rlim_max)
                                 : "personality(ADDR_NO_RANDOMIZE)";
    return "the system refused " + step + ": " + std::strerror(refusal.error);
}

// Plain descriptors without a destructor: run_child closes both and removes the file.
struct Output {
    int child_fd = -1;  // what becomes the child's standard output; -1: none
    int parent_fd = -1; // the pipe's read end
    std::string file_path;
};

Output open_output(const ChildSetup& setup)
{
    Output output;
    switch (setup.route) {
    case OutputRoute::pipe: {
        int fds[2];
        // Close-on-exec keeps the started program from holding the pipe's read end, so its writes
        // fail once the parent closes that end. In packet mode (O_DIRECT) each read takes one
        // packet.
        const int flags = O_CLOEXEC | (setup.lines_before_closing != 0 ? O_DIRECT : 0);
        EXPECT_EQ(pipe2(fds, flags), 0);
        if (setup.lines_before_closing != 0) {
            // A small pipe, 4 * 4096 = 16384 bytes, limits how far the child can write ahead of a
            // parent that stops after some lines.
            EXPECT_GE(fcntl(fds[1], F_SETPIPE_SZ, PACKETS_IN_PIPE * 4096), 0);
        }
        output.parent_fd = fds[0];
        output.child_fd = fds[1];
        break;
    }
    case OutputRoute::file: {
        char path[] = "/tmp/stack-probe-output-XXXXXX";
        output.child_fd = mkostemp(path, O_CLOEXEC);
        EXPECT_GE(output.child_fd, 0);
        // mkostemp has replaced the X's by now, so this is the real name.
        output.file_path = path;
        break;
    }
    case OutputRoute::dev_null:
        output.child_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        break;
    case OutputRoute::dev_full:
        output.child_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    case OutputRoute::closed:
        break;
    }
    EXPECT_TRUE(setup.route == OutputRoute::closed || output.child_fd >= 0);
    return output;
}

// Between fork and exec only async-signal-safe calls are made.
[[noreturn]] void become_child(const std::string& program, char* const* argv, char* const* envp,
                               const ChildSetup& setup, const rlimit& stack, int output_fd,
                               int report_fd)
{
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Both settings survive execve and shape the new program's address space, so they must be made
    // before it.
    if (setup.stack_limit && setrlimit(RLIMIT_STACK, &stack) != 0) {
        report_refusal(report_fd, SetupStep::stack_limit);
    }
    if (setup.fixed_addresses && personality(ADDR_NO_RANDOMIZE) < 0) {
        report_refusal(report_fd, SetupStep::fixed_addresses);
    }
    if (output_fd >= 0) {
        // The duplicate does not inherit close-on-exec, so standard output stays open in the
        // program while the original descriptor closes.
        dup2(output_fd, STDOUT_FILENO);
    } else {
        close(STDOUT_FILENO);
    }
    close(STDIN_FILENO);
    execve(program.c_str(), argv, envp);
    // Reached when execve fails. _exit leaves alone the stdio buffers copied from the parent,
    // which exit would flush a second time.
    _exit(127);
}

// The words that start `program`: this build's programs through the emulator
// that runs them here (none where they run natively).
std::vector<std::string> command_for(const std::string& program, const ChildSetup& setup)
{
    std::vector<std::string> command;
    if (!setup.host_program) {
        // The word list ends in a null pointer; an empty list adds nothing.
        for (const char* const* word = CHILD_EMULATOR; *word != nullptr; ++word) {
            command.emplace_back(*word);
        }
    }
    command.push_back(program);
    return command;
}

} // namespace

bool child_stack_sized_by_emulator()
{
    return CHILD_EMULATOR[0] != nullptr;
}

ChildResult run_child(const std::string& program, const ChildSetup& setup)
{
    std::vector<std::string> arguments = command_for(program, setup);
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
    // A copy, because c_strings needs strings it can point into as writable.
    std::vector<std::string> environment = setup.environment;
    const std::vector<char*> argv = c_strings(arguments);
    const std::vector<char*> envp = c_strings(environment);
    const Output output = open_output(setup);
    const rlimit stack = setup.stack_limit ? child_stack_limit(*setup.stack_limit) : rlimit{};
    int report[2];
    EXPECT_EQ(pipe2(report, O_CLOEXEC), 0);
    const Clock::time_point deadline = Clock::now() + CHILD_TIME_LIMIT;

    const pid_t pid = fork();
    if (pid == 0) {
        // The first word is the emulator where there is one, otherwise the program. execve does
        // not search PATH for it.
        become_child(arguments.front(), argv.data(), envp.data(), setup, stack, output.child_fd,
                     report[1]);
    }
    EXPECT_GT(pid, 0) << "fork failed";
    // While the parent held a copy of the write end, read_output would never see end of file.
    if (output.child_fd >= 0) {
        close(output.child_fd);
    }
    close(report[1]);

    ChildResult result;
    result.refused_setup = read_refusal(report[0], stack);
    close(report[0]);
    if (output.parent_fd >= 0) {
        // The pipe is emptied before waiting, because a child blocked on a full pipe would never
        // end. Closing it after the wanted lines makes later writes fail.
        result.output = read_output(output.parent_fd, setup.lines_before_closing, deadline);
        close(output.parent_fd);
    }
    const int status = wait_for(pid, deadline, result.timed_out);
    if (!output.file_path.empty()) {
        std::ifstream file(output.file_path, std::ios::binary);
        result.output.assign(std::istreambuf_iterator<char>(file), {});
        std::remove(output.file_path.c_str());
    }
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    result.exit_code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 0;
    // A refused set-up exits with 126, which the check below would count as a failure; returning
    // here lets the caller decide, for instance to skip.
    if (!result.refused_setup.empty()) {
        return result;
    }
    // 126 and 127 are the statuses become_child uses, so a program that itself exits with 126 or
    // more also fails here.
    EXPECT_FALSE(!result.signalled && result.exit_code >= 126) << "could not run " << program;
    EXPECT_FALSE(result.timed_out) << program << " ran longer than it may";
    return result;
}

bool ended_by_stack_overflow(const ChildResult& result)
{
    // Any SIGSEGV counts, whatever caused it.
    return result.signalled && result.signal == SIGSEGV;
}

// A child killed at the deadline reads as "signal 9".
std::string describe_end(const ChildResult& result)
{
    return result.signalled ? "signal " + std::to_string(result.signal)
                            : "exit status " + std::to_string(result.exit_code);
}
