#include "program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "sim.h"

extern char** environ;

running_program::running_program(const std::vector<std::string>& args) : dir_(temp_dir()) {
    std::vector<std::string> all{DRAKMOOR_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err = dir_ + "/stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
}

running_program::~running_program() {
    if (!ended_) {
        kill(pid_, SIGKILL);
        wait();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

bool running_program::finished() {
    if (ended_) return true;
    pid_t got = waitpid(pid_, &status_, WNOHANG);
    if (got == pid_ || (got < 0 && errno != EINTR)) ended_ = true;
    return ended_;
}

program_run running_program::wait() {
    program_run r;
    bool killed = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60); !finished();) {
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.code = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    std::ifstream f(dir_ + "/stderr.txt", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    r.err = s.str();
    if (killed) r.err += "\n(killed: still running after 60 seconds)";
    return r;
}

program_run run_program(const std::vector<std::string>& args) { return running_program(args).wait(); }
