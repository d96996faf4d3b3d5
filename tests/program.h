// Runs the game program itself, as a player or a script would: its exit code, what it wrote to
// standard error, and a way to start it and wait for it later.
#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

struct program_run {
    int code = -1;     // the exit code; 128 + the signal when one ended it
    std::string err;   // standard error
};

// Starts the program with these arguments (standard output is dropped); returns its process.
pid_t start_program(const std::vector<std::string>& args, const std::string& err_file);
// Waits for a started program and reads what it wrote to standard error.
program_run wait_program(pid_t pid, const std::string& err_file);
// Both at once.
program_run run_program(const std::vector<std::string>& args);
