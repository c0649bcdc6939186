#include "support/child_process.hpp"

#include "child_emulator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto CHILD_TIME_LIMIT = std::chrono::seconds(60);
constexpr int PACKETS_IN_PIPE = 4;

std::string limit_text(std::uint64_t bytes)
{
    return bytes == StackLimit::UNLIMITED ? "unlimited" : std::to_string(bytes);
}

// The host's programs that take the set-up steps and then start the command
// that follows them: prlimit for the stack limit, setarch for fixed addresses.
std::vector<std::string> set_up_words(const ChildSetup& setup)
{
    std::vector<std::string> words;
    if (setup.stack_limit) {
        const StackLimit& limit = *setup.stack_limit;
        words.insert(words.end(), {"prlimit", "--stack=" + limit_text(limit.soft) + ":" +
                                                  limit_text(limit.hard)});
    }
    if (setup.fixed_addresses) {
        words.insert(words.end(), {"setarch", "-R"});
    }
    return words;
}

// Starts `command`, looked up in this process's PATH, with `environment`
// and the file `actions` (none: null). Returns its process id, or 0 after
// failing the calling test.
pid_t spawn(std::vector<std::string> command, std::vector<std::string> environment,
            const posix_spawn_file_actions_t* actions)
{
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        list.reserve(strings.size() + 1);
        // Not const: the list holds char*, which only a non-const string's data() gives.
        // cppcheck-suppress constVariableReference
        for (std::string& s : strings) {
            list.push_back(s.data());
        }
        list.push_back(nullptr);
        return list;
    };
    const std::vector<char*> argv = pointers(command);
    const std::vector<char*> envp = pointers(environment);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
    if (error != 0) {
        ADD_FAILURE() << "posix_spawn " << command.front() << ": " << std::strerror(error);
        return 0;
    }
    return pid;
}

// Waits for the child, killing it once the deadline has passed; returns its
// wait status.
int wait_for(pid_t pid, Clock::time_point deadline, bool& timed_out)
{
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (!timed_out && Clock::now() >= deadline) {
            timed_out = true;
            kill(pid, SIGKILL);
        }
        usleep(1000);
    }
    return status;
}

// Why the system refuses the set-up steps that `words` take, found by having
// them start `true`; empty when they are taken.
std::string refusal(std::vector<std::string> words, const std::vector<std::string>& environment)
{
    if (words.empty()) {
        return "";
    }
    std::string command;
    for (const std::string& word : words) {
        command += word + " ";
    }
    words.emplace_back("true");
    const pid_t pid = spawn(words, environment, nullptr);
    if (pid == 0) {
        return "the set-up could not be tried";
    }
    bool timed_out = false;
    const int status = wait_for(pid, Clock::now() + CHILD_TIME_LIMIT, timed_out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return "";
    }
    return "the system refused the set-up: `" + command +
           "true` did not succeed (its message, "
           "if any, is above)";
}

// Reads each write of the child from a pipe that passes every write as one
// packet, until end of file, the deadline, or `lines` newlines (0: no limit).
void read_writes(int fd, std::size_t lines, Clock::time_point deadline, ChildResult& result)
{
    char packet[PIPE_BUF];
    std::size_t newlines = 0;
    while (lines == 0 || newlines < lines) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) {
            return;
        }
        const ssize_t n = read(fd, packet, sizeof packet);
        if (n <= 0) {
            return;
        }
        result.writes.emplace_back(packet, static_cast<std::size_t>(n));
        result.output += result.writes.back();
        newlines += static_cast<std::size_t>(std::count(packet, packet + n, '\n'));
    }
}

// A scratch file's name, the file made empty.
std::string scratch_file(const char* stem)
{
    std::string path = std::string("/tmp/stack-probe-") + stem + "-XXXXXX";
    close(mkstemp(path.data()));
    return path;
}

std::string read_file_and_remove(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(file), {});
    std::remove(path.c_str());
    return bytes;
}

// The writes to standard output in strace's record (-xx: every byte of a
// string as \xHH), in order.
std::vector<TracedWrite> writes_to_standard_output(const std::string& trace)
{
    std::vector<TracedWrite> writes;
    std::size_t line_start = 0;
    while (line_start < trace.size()) {
        std::size_t line_end = trace.find('\n', line_start);
        if (line_end == std::string::npos) {
            line_end = trace.size();
        }
        const std::string line = trace.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        const std::size_t call = line.find("write(1, \"");
        if (call == std::string::npos) {
            continue;
        }
        TracedWrite write;
        std::size_t at = call + std::strlen("write(1, \"");
        while (at + 3 < line.size() && line.compare(at, 2, "\\x") == 0) {
            write.bytes += static_cast<char>(std::stoi(line.substr(at + 2, 2), nullptr, 16));
            at += 4;
        }
        const std::size_t equals = line.find(") = ", at);
        if (equals != std::string::npos) {
            write.result = line.substr(equals + 4);
            write.result.erase(write.result.find_last_not_of(' ') + 1);
        }
        writes.push_back(std::move(write));
    }
    return writes;
}

// `errors` less the line in which qemu-user reports, for some targets, the
// signal that ended the program it ran: the emulator's words, not the
// program's.
std::string without_emulator_report(std::string errors)
{
    if (CHILD_EMULATOR[0] == nullptr) {
        return errors;
    }
    const std::string report = "qemu: uncaught target signal ";
    const std::size_t at = errors.find(report);
    if (at != std::string::npos && (at == 0 || errors[at - 1] == '\n')) {
        const std::size_t end = errors.find('\n', at);
        errors.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    return errors;
}

// Makes standard input closed and standard output what `route` names for
// the child that `actions` start. `pipe_ends` receives a pipe's ends, and
// `file_path` the file's name; false, after failing the calling test, when
// the pipe cannot be made.
bool set_up_output(const ChildSetup& setup, posix_spawn_file_actions_t& actions,
                   int (&pipe_ends)[2], std::string& file_path)
{
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    switch (setup.route) {
    case OutputRoute::pipe:
        if (pipe2(pipe_ends, O_CLOEXEC | O_DIRECT) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return false;
        }
        if (setup.lines_before_closing != 0) {
            EXPECT_GE(fcntl(pipe_ends[1], F_SETPIPE_SZ, PACKETS_IN_PIPE * 4096), 0);
        }
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        return true;
    case OutputRoute::file:
        file_path = scratch_file("output");
        break;
    case OutputRoute::dev_null:
        file_path = "/dev/null";
        break;
    case OutputRoute::dev_full:
        file_path = "/dev/full";
        break;
    case OutputRoute::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        return true;
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file_path.c_str(), O_WRONLY, 0);
    return true;
}

} // namespace

bool child_stack_sized_by_emulator()
{
    return CHILD_EMULATOR[0] != nullptr;
}

ChildResult run_child(const std::string& program, const ChildSetup& setup)
{
    ChildResult result;
    std::vector<std::string> command = set_up_words(setup);
    result.refused_setup = refusal(command, setup.environment);
    if (!result.refused_setup.empty()) {
        return result;
    }
    std::string trace_path;
    std::string error_path;
    if (setup.trace_writes) {
        trace_path = scratch_file("trace");
        error_path = scratch_file("errors");
        command.insert(command.end(), {"strace", "-f", "-qq", "-o", trace_path, "-e", "trace=write",
                                       "-e", "signal=none", "-xx", "-s", "65536"});
    }
    if (!setup.host_program) {
        for (const char* const* word = CHILD_EMULATOR; *word != nullptr; ++word) {
            command.emplace_back(*word);
        }
    }
    command.push_back(program);
    command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());

    // Children inherit the soft limit: no core dumps.
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &core);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipe_ends[2] = {-1, -1};
    std::string file_path;
    const Clock::time_point deadline = Clock::now() + CHILD_TIME_LIMIT;
    if (setup.trace_writes) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path.c_str(), O_WRONLY, 0);
    }
    const pid_t pid = set_up_output(setup, actions, pipe_ends, file_path)
                          ? spawn(command, setup.environment, &actions)
                          : 0;
    posix_spawn_file_actions_destroy(&actions);
    if (pipe_ends[1] >= 0) {
        close(pipe_ends[1]);
    }
    if (pid != 0 && pipe_ends[0] >= 0) {
        read_writes(pipe_ends[0], setup.lines_before_closing, deadline, result);
    }
    if (pipe_ends[0] >= 0) {
        close(pipe_ends[0]);
    }
    const int status = pid != 0 ? wait_for(pid, deadline, result.timed_out) : 0;
    if (setup.route == OutputRoute::file) {
        result.output = read_file_and_remove(file_path);
    }
    if (setup.trace_writes) {
        result.attempted_writes = writes_to_standard_output(read_file_and_remove(trace_path));
        result.error_output = without_emulator_report(read_file_and_remove(error_path));
    }
    if (pid == 0) {
        return result;
    }
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    result.exit_code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 0;
    EXPECT_FALSE(!result.signalled && result.exit_code >= 126) << "could not run " << program;
    EXPECT_FALSE(result.timed_out) << program << " ran longer than it may";
    return result;
}

bool ended_by_stack_overflow(const ChildResult& result)
{
    return result.signalled && result.signal == SIGSEGV;
}

std::string describe_end(const ChildResult& result)
{
    return result.signalled ? "signal " + std::to_string(result.signal)
                            : "exit status " + std::to_string(result.exit_code);
}
