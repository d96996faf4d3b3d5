// Line-oriented data files (rooms, paths, manifests): one record a line, "#" comments,
// whitespace-separated tokens, "quoted texts" kept whole. Errors name the file and line.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct data_error : std::runtime_error {
    data_error(const std::string& file, int line, const std::string& what);
    std::string file;
    int line = 0;
};

struct data_line {
    std::string file;
    int line = 0;
    int indent = 0;  // leading spaces, for nested records
    std::vector<std::string> tok;

    std::size_t size() const { return tok.size(); }
    const std::string& at(std::size_t i) const;      // error when missing
    double num(std::size_t i) const;                 // a finite real
    int whole(std::size_t i) const;                  // a whole number
    bool has(std::size_t i) const { return i < tok.size(); }
    [[noreturn]] void fail(const std::string& what) const;
};

std::vector<data_line> parse_data(std::string_view text, const std::string& file);
std::vector<data_line> read_data_file(const std::string& path);

// Reads a whole file; throws data_error(file, 0) when it cannot be opened or read.
std::string read_text_file(const std::string& path);

// The ".txt" files of a folder in name order; throws data_error(folder, 0) when the folder
// cannot be read.
std::vector<std::string> data_files_in(const std::string& folder);

// Strict number parsing: the whole token must be a finite real.
bool parse_real(std::string_view s, double& out);

// Shortest text that reads back to the same real.
std::string format_real(double v);

}  // namespace eng
