/*
 * Resolves table lookups given as doubles: an index is bounds-checked, truncated and mapped row
 * after row into one vector, and a miss gets a shared spare cell instead.
 */
#include "core/grid.h"

#include <cmath>

#include "engine/log.h"

namespace game {

const std::string& cell::text() const {
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&v_);
    return s ? *s : empty;
}

bool grid::in_range(double row, double col) const {
    return std::isfinite(row) && std::isfinite(col) && row >= 0 && col >= 0 && row < rows_ && col < cols_;
}

cell& grid::at(double row, double col) {
    if (!in_range(row, col)) {
        static int reported = 0;
        if (reported++ < 20) eng::logs("table ", name_, ": index [", row, ", ", col, "] out of range");
        // Wiping the spare cell on each miss keeps a value written through an earlier bad index
        // from being read back.
        scratch_ = cell{};
        return scratch_;
    }
    return cells_[std::size_t(int(row)) * std::size_t(cols_) + std::size_t(int(col))];
}

const cell& grid::at(double row, double col) const { return const_cast<grid*>(this)->at(row, col); }

}  // namespace game
