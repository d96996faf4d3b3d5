// The two random generators: one for play (seeded, replayable), one for visuals only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>

namespace eng {

class rng {
public:
    explicit rng(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }

    // Uniform real in [0, 1).
    double unit() { return double(gen_() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform real in [0, n).
    double random(double n) { return unit() * n; }
    // Uniform real between a and b.
    double range(double a, double b) { return a + unit() * (b - a); }
    // A random whole number from a to b: a uniform real between them taken to the nearest whole,
    // so the two end values are half as likely as those between.
    double whole(double a, double b);
    // A uniform whole number 0 .. n-1 (for picking among equals).
    int below(int n) { return n <= 0 ? 0 : int(unit() * n); }

    template <class T>
    T choose(std::initializer_list<T> items) {
        auto it = items.begin() + below(int(items.size()));
        return *it;
    }

private:
    std::mt19937_64 gen_;
};

// Play randomness: everything that changes the game's outcome.
rng& play_rng();
// Visual randomness: particles and purely cosmetic jitter.
rng& fx_rng();

inline double random(double n) { return play_rng().random(n); }
inline double random_range(double a, double b) { return play_rng().range(a, b); }
inline double irandom_range(double a, double b) { return play_rng().whole(a, b); }
template <class T>
T choose(std::initializer_list<T> items) { return play_rng().choose(items); }

}  // namespace eng
