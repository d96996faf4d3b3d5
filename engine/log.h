// The log: standard error and a file beside the save.
#pragma once
#include <sstream>
#include <string>
#include <string_view>

namespace eng {

void log_open(const std::string& path);
void log_close();
void log_line(std::string_view text);
void log_quiet(bool quiet);  // keep standard error silent (tests)

// Writes its arguments one after another as one log line.
template <class... A>
void logs(A&&... args) {
    std::ostringstream o;
    (o << ... << args);
    log_line(o.str());
}

}  // namespace eng
