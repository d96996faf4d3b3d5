/*
 * Starts the game as a child process and collects how it ended. The child's standard error goes to
 * a file, which is read once the child has been reaped, so starting and waiting can be separate
 * steps. The caller must pass the same file name to both; the combined call does so with a
 * temporary directory that it removes afterwards.
 */
#include "program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sim.h"

extern char** environ;

pid_t start_program(const std::vector<std::string>& args, const std::string& err_file) {
    std::vector<std::string> all{DRAKMOOR_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of the list above, which must stay alive and unchanged
    // until the spawn call returns.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns its error code directly instead of setting errno.
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
    return pid;
}

program_run wait_program(pid_t pid, const std::string& err_file) {
    // A run that hangs is ended, so a hang fails the test instead of stalling the suite.
    int status = 0;
    bool killed = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);;) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) break;
        // The child cannot be waited for, so the result keeps its exit code of -1.
        if (got < 0 && errno != EINTR) return {};
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The loop goes on after the kill so that waitpid still reaps the child; the flag
            // keeps the signal from being sent again.
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    program_run r;
    // A run ended at the deadline by SIGKILL, signal 9, gives 128 + 9 = 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream f(err_file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    r.err = s.str();
    if (killed) r.err += "\n(killed: still running after 60 seconds)";
    return r;
}

program_run run_program(const std::vector<std::string>& args) {
    std::string dir = temp_dir();
    std::string err = dir + "/stderr.txt";
    program_run r = wait_program(start_program(args, err), err);
    std::filesystem::remove_all(dir);
    return r;
}
