#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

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
}  // namespace

void log_open(const std::string& path) {
    log_close();
    file().open(path, std::ios::app);
}

void log_close() {
    if (file().is_open()) file().close();
}

void log_quiet(bool q) { quiet() = q; }

void log_line(std::string_view text) {
    if (!quiet()) std::cerr << "drakmoor: " << text << '\n';
    if (file().is_open()) {
        file() << text << '\n';
        file().flush();
    }
}

}  // namespace eng
