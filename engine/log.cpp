/*
 * Writes each log line to standard error, unless quiet, and to a file while one is open; a single
 * mutex keeps lines from different threads whole.
 */
#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace eng {

namespace {
std::ofstream& file() {
    static std::ofstream f;
    return f;
}
bool& quiet() {
    static bool q = false;
    return q;
}
// Saves are written on a thread of their own, which logs too.
std::mutex& lines() {
    static std::mutex m;
    return m;
}
}  // namespace

void log_open(const std::string& path) {
    // Called before the lock is taken, because log_close locks the same mutex and a std::mutex
    // cannot be locked twice by one thread.
    log_close();
    std::lock_guard<std::mutex> l(lines());
    file().open(path, std::ios::app);
}

void log_close() {
    std::lock_guard<std::mutex> l(lines());
    if (file().is_open()) file().close();
}

void log_quiet(bool q) { quiet() = q; }

void log_line(std::string_view text) {
    std::lock_guard<std::mutex> l(lines());
    if (!quiet()) std::cerr << "drakmoor: " << text << '\n';
    if (file().is_open()) {
        file() << text << '\n';
        file().flush();
    }
}

}  // namespace eng
