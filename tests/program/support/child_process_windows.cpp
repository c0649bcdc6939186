/*
 * Runs a test program as a Windows child process and gathers its output and exit code for the
 * calling test. run_child builds a quoted command line and an environment block, then gives the
 * child either a pipe or a temporary file as standard output. A pipe is drained by a second thread
 * while the calling thread waits under the time limit; a file is read back once the child has
 * ended. A stack overflow is recognised from the exit code alone.
 */
#include "support/child_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <windows.h>

namespace {

// The exception code Windows leaves as the exit status of a process that dies of an unhandled
// stack overflow.
constexpr DWORD STACK_OVERFLOW_STATUS = 0xC00000FD;
constexpr DWORD CHILD_TIME_LIMIT_MS = 60 * 1000;
// The exit status a child gets when it is killed for running too long.
constexpr UINT TIMED_OUT_STATUS = 124;

// Appends `argument` to a command line as one quoted word.
void append_quoted(std::string& command_line, const std::string& argument)
{
    if (!command_line.empty()) {
        command_line += ' ';
    }
    command_line += '"';
    command_line += argument;
    command_line += '"';
}

// The parent's environment block with `extra` entries appended.
std::string environment_block(const std::vector<std::string>& extra)
{
    // Entries are NUL-terminated and an empty one ends the block, so A=1 and B=2 become
    // "A=1\0B=2\0\0".
    std::string block;
    if (char* strings = GetEnvironmentStringsA()) {
        for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
            block.append(entry).push_back('\0');
        }
        FreeEnvironmentStringsA(strings);
    }
    for (const std::string& entry : extra) {
        block.append(entry).push_back('\0');
    }
    block.push_back('\0');
    return block;
}

std::string read_all(HANDLE handle)
{
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    // ReadFile fails once the last write handle is closed and the pipe is empty, which is the
    // normal way out.
    while (ReadFile(handle, chunk, sizeof chunk, &n, nullptr) && n > 0) {
        text.append(chunk, n);
    }
    return text;
}

} // namespace

ChildResult run_child(const std::string& program, const ChildSetup& setup)
{
    std::string command_line;
    append_quoted(command_line, program);
    for (const std::string& argument : setup.arguments) {
        append_quoted(command_line, argument);
    }
    std::string environment = environment_block(setup.environment);

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    std::string file_path;
    if (setup.route == OutputRoute::pipe) {
        EXPECT_TRUE(CreatePipe(&read_end, &write_end, &inheritable, 0));
        // Both ends were created inheritable; the child must get only the write end.
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    } else {
        EXPECT_EQ(setup.route, OutputRoute::file) << "not a route for Windows";
        char directory[MAX_PATH];
        char path[MAX_PATH];
        GetTempPathA(MAX_PATH, directory);
        // With 0 as its number, this call picks an unused name and creates the file, so the open
        // below has to accept an existing one.
        GetTempFileNameA(directory, "spo", 0, path);
        file_path = path;
        write_end = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(write_end, INVALID_HANDLE_VALUE);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // With no application name given, the program is taken from the first quoted word. Handle
    // inheritance must be TRUE for the child to receive write_end.
    const BOOL started = CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0,
                                        environment.data(), nullptr, &startup, &process);
    EXPECT_TRUE(started) << "could not run " << program << ": error " << GetLastError();
    // While the parent held this copy, the reader would never see the end of the pipe, and the
    // join below would hang.
    CloseHandle(write_end);

    ChildResult result;
    // The pipe is read while the parent waits, so that a child that does not
    // end is killed at the time limit; its end of the pipe closes with it.
    std::thread reader;
    if (setup.route == OutputRoute::pipe) {
        reader = std::thread([&result, read_end] { result.output = read_all(read_end); });
    }
    if (started) {
        if (WaitForSingleObject(process.hProcess, CHILD_TIME_LIMIT_MS) == WAIT_TIMEOUT) {
            result.timed_out = true;
            TerminateProcess(process.hProcess, TIMED_OUT_STATUS);
            // TerminateProcess returns before the process is gone; without this wait the exit code
            // could still read as STILL_ACTIVE.
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exit_code = code;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (reader.joinable()) {
        // The thread writes result.output through a reference, so it must finish before result is
        // used or returned.
        reader.join();
        CloseHandle(read_end);
    }
    if (setup.route == OutputRoute::file) {
        std::ifstream file(file_path, std::ios::binary);
        result.output.assign(std::istreambuf_iterator<char>(file), {});
        file.close();
        DeleteFileA(file_path.c_str());
    }
    EXPECT_FALSE(result.timed_out) << program << " ran longer than it may";
    return result;
}

bool child_stack_sized_by_emulator()
{
    return false;
}

bool ended_by_stack_overflow(const ChildResult& result)
{
    return result.exit_code == STACK_OVERFLOW_STATUS;
}

std::string describe_end(const ChildResult& result)
{
    char text[32];
    // Eight padded digits make 22 characters at most, as in "exit status 0xC00000FD", which fits
    // the buffer.
    std::snprintf(text, sizeof text, "exit status 0x%08lX",
                  static_cast<unsigned long>(result.exit_code));
    return text;
}
