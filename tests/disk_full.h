// A full disk, as far as this process sees it: while one lives, no file the process writes may
// grow beyond a few bytes, and a write past that fails as it would on a full disk.
#pragma once
#include <sys/resource.h>

#include <csignal>

struct disk_full {
    rlimit old{};
    explicit disk_full(rlim_t bytes = 4) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit l = old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~disk_full() { setrlimit(RLIMIT_FSIZE, &old); }
    disk_full(const disk_full&) = delete;
    disk_full& operator=(const disk_full&) = delete;
};
