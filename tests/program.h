// Runs the game program itself, as a player or a script would: its exit code and what it wrote
// to standard error. A run that hangs is ended after a minute and reads as killed.
#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

struct program_run {
    int code = -1;    // the exit code; 128 + the signal when one ended it
    std::string err;  // standard error
};

// The program started with these arguments (standard output dropped), running on its own.
class running_program {
public:
    explicit running_program(const std::vector<std::string>& args);
    ~running_program();
    running_program(const running_program&) = delete;
    running_program& operator=(const running_program&) = delete;
    bool finished();     // without waiting
    program_run wait();  // waits for it to end

private:
    pid_t pid_ = -1;
    std::string dir_;
    bool ended_ = false;
    int status_ = 0;
};

program_run run_program(const std::vector<std::string>& args);
