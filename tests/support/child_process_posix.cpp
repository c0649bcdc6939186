#include "support/child_process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char*> c_strings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string read_all(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

// Between fork and exec only async-signal-safe calls are made.
[[noreturn]] void become_child(const std::string& program, char* const* argv, char* const* envp,
                               int output_fd)
{
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(output_fd, STDOUT_FILENO);
    close(output_fd);
    close(STDIN_FILENO);
    execve(program.c_str(), argv, envp);
    _exit(127);
}

} // namespace

const char* route_name(OutputRoute route)
{
    return route == OutputRoute::pipe ? "pipe" : "file";
}

ChildResult run_child(const std::string& program, const ChildSetup& setup)
{
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<std::string> environment = setup.environment;
    const std::vector<char*> argv = c_strings(arguments);
    const std::vector<char*> envp = c_strings(environment);

    int read_fd = -1;
    int write_fd = -1;
    std::string file_path;
    if (setup.route == OutputRoute::pipe) {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        read_fd = fds[0];
        write_fd = fds[1];
    } else {
        char path[] = "/tmp/stack-probe-output-XXXXXX";
        write_fd = mkostemp(path, O_CLOEXEC);
        EXPECT_GE(write_fd, 0);
        file_path = path;
    }

    const pid_t pid = fork();
    if (pid == 0) {
        become_child(program, argv.data(), envp.data(), write_fd);
    }
    EXPECT_GT(pid, 0) << "fork failed";
    close(write_fd);

    ChildResult result;
    if (setup.route == OutputRoute::pipe) {
        result.output = read_all(read_fd);
        close(read_fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (setup.route == OutputRoute::file) {
        std::ifstream file(file_path, std::ios::binary);
        result.output.assign(std::istreambuf_iterator<char>(file), {});
        std::remove(file_path.c_str());
    }
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    result.exit_code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 0;
    EXPECT_FALSE(!result.signalled && result.exit_code == 127) << "could not run " << program;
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
