#pragma once

// Waiting for a child process on POSIX systems, for the tests that start the test host or themselves.
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace bundle_testing
{
// How the child ended, in words a failing test can print; it is killed when it outlasts the time allowed.
inline std::string waitForChild (pid_t child, std::chrono::seconds allowed)
{
    const auto deadline = std::chrono::steady_clock::now() + allowed;
    int status = 0;
    while (waitpid (child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
            return "still running after " + std::to_string (allowed.count()) + " s";
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    if (WIFSIGNALED (status))
        return "killed by signal " + std::to_string (WTERMSIG (status));
    return "exited with " + std::to_string (WEXITSTATUS (status));
}
} // namespace bundle_testing
