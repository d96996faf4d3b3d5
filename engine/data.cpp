/*
 * Reads text files into lines of tokens and converts tokens to numbers. Text is loaded whole,
 * split into records that carry their file name and line number, and checked for type only when a
 * caller asks for a field. Failures throw data_error, and a record's own fail fills in its
 * position, so parsers elsewhere need to supply only the message.
 */
#include "engine/data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

data_error::data_error(const std::string& f, int l, const std::string& what)
    : std::runtime_error(f + ":" + std::to_string(l) + ": " + what), file(f), line(l) {}

const std::string& data_line::at(std::size_t i) const {
    if (i >= tok.size()) fail("expected " + std::to_string(i + 1) + " fields");
    return tok[i];
}

double data_line::num(std::size_t i) const {
    double v = 0;
    if (!parse_real(at(i), v)) fail("not a number: '" + tok[i] + "'");
    return v;
}

int data_line::whole(std::size_t i) const {
    double v = num(i);
    // The limit of 1e9 keeps the conversion below within the range of a 32-bit int.
    if (v != std::floor(v) || std::fabs(v) > 1e9) fail("not a whole number: '" + tok[i] + "'");
    return int(v);
}

void data_line::fail(const std::string& what) const { throw data_error(file, line, what); }

std::vector<data_line> parse_data(std::string_view text, const std::string& file) {
    std::vector<data_line> out;
    int lineno = 0;
    std::size_t pos = 0;
    // Equality lets an empty last line through; it yields no tokens and is dropped further down,
    // as blank and comment lines are, though they still count in lineno.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineno;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        data_line dl;
        dl.file = file;
        dl.line = lineno;
        std::size_t i = 0;
        while (i < raw.size() && raw[i] == ' ') ++i;
        // Only a tab straight after the leading spaces is refused, as it would make the indent
        // ambiguous; between tokens tabs separate like spaces.
        if (i < raw.size() && raw[i] == '\t') throw data_error(file, lineno, "tabs are not allowed; indent with spaces");
        dl.indent = int(i);
        while (i < raw.size()) {
            char c = raw[i];
            if (c == ' ' || c == '\t') { ++i; continue; }
            if (c == '#') break;
            if (c == '"') {
                // There are no escapes, so the next quote closes the text, and "" gives an empty
                // token. A quote inside a bare word is an ordinary character.
                std::size_t close = raw.find('"', i + 1);
                if (close == std::string_view::npos) throw data_error(file, lineno, "unterminated text");
                dl.tok.emplace_back(raw.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            // A # ends a bare word even without a space before it: a#b gives the token a.
            std::size_t j = i;
            while (j < raw.size() && raw[j] != ' ' && raw[j] != '\t' && raw[j] != '#') ++j;
            dl.tok.emplace_back(raw.substr(i, j - i));
            i = j;
        }
        if (!dl.tok.empty()) out.push_back(std::move(dl));
        if (end == text.size()) break;
    }
    return out;
}

std::string read_text_file(const std::string& path) {
    std::error_code ec;
    // A folder opens like a file and reads as nothing: name it rather than read it as empty.
    if (std::filesystem::is_directory(path, ec)) throw data_error(path, 0, "is a folder, not a file");
    std::ifstream f(path, std::ios::binary);
    if (!f) throw data_error(path, 0, "cannot open file");
    std::ostringstream s;
    // Streaming an empty buffer sets the fail bit on s, so without the peek an empty file would be
    // reported as unreadable.
    if (f.peek() != std::ifstream::traits_type::eof()) s << f.rdbuf();
    if (f.bad() || !s) throw data_error(path, 0, "cannot read file");
    return s.str();
}

std::vector<std::string> data_files_in(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt") files.push_back(it->path().string());
    if (ec) throw data_error(folder, 0, "cannot read the folder: " + ec.message());
    // Directory iteration has no set order; sorting makes the result the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<data_line> read_data_file(const std::string& path) {
    return parse_data(read_text_file(path), path);
}

bool parse_real(std::string_view s, double& out) {
    if (s.empty()) return false;
    // from_chars does not accept a leading plus, so it is removed first.
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The pointer test rejects trailing characters such as those in 12px; out is written only on
    // success.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string format_real(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace eng
