// The game's global two-dimensional tables: cells hold a number or a text, indexed by
// [row, column] from 0, bounds-checked. An index outside the table reads 0 and writes
// nowhere, and is logged once.
#pragma once
#include <string>
#include <variant>
#include <vector>

namespace game {

class cell {
public:
    cell() = default;
    cell(double v) : v_(v) {}
    cell(std::string s) : v_(std::move(s)) {}

    bool is_text() const { return std::holds_alternative<std::string>(v_); }
    double num() const {
        const double* d = std::get_if<double>(&v_);
        return d ? *d : 0.0;
    }
    const std::string& text() const;
    operator double() const { return num(); }

    cell& operator=(double v) {
        v_ = v;
        return *this;
    }
    cell& operator=(int v) { return *this = double(v); }
    cell& operator=(const std::string& s) {
        v_ = s;
        return *this;
    }
    cell& operator=(const char* s) { return *this = std::string(s); }
    cell& operator+=(double d) { return *this = num() + d; }
    cell& operator-=(double d) { return *this = num() - d; }
    // A cell equals a number only while it holds a number, and a text only while it holds text.
    bool operator==(double d) const { return !is_text() && num() == d; }
    bool operator==(int d) const { return *this == double(d); }
    bool operator==(const std::string& s) const { return is_text() && text() == s; }
    bool operator==(const char* s) const { return is_text() && text() == s; }
    bool same(const cell& o) const { return v_ == o.v_; }

private:
    std::variant<double, std::string> v_{0.0};
};

class grid {
public:
    grid(std::string name, int rows, int cols) : name_(std::move(name)), rows_(rows), cols_(cols), cells_(std::size_t(rows * cols)) {}

    cell& at(double row, double col);
    const cell& at(double row, double col) const;
    bool in_range(double row, double col) const;
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    const std::string& name() const { return name_; }
    void clear() { cells_.assign(cells_.size(), cell{}); }

private:
    std::string name_;
    int rows_, cols_;
    std::vector<cell> cells_;
    mutable cell scratch_;
};

}  // namespace game
