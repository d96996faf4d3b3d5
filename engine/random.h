// The two random generators: one for play (seeded, replayable), one for visuals only.
#pragma once
#include <cstdint>
#include <cstddef>
#include <initializer_list>

namespace eng {

// The 64-bit Mersenne twister, number for number the sequence of std::mt19937_64 from the same
// seed. Its refill is written without a branch on each word's low bit, which the standard
// library's takes at random and which showed in frames that make many particles, and tempers
// the whole block of words at once, in loops the compiler runs several words at a time: a
// number is then a load (frames draw thousands for particles).
class mt64 {
public:
    explicit mt64(std::uint64_t s = 5489u) { seed(s); }
    void seed(std::uint64_t s) {
        x_[0] = s;
        for (std::size_t i = 1; i < n; ++i) x_[i] = 6364136223846793005ull * (x_[i - 1] ^ (x_[i - 1] >> 62)) + i;
        p_ = n;
    }
    std::uint64_t operator()() {
        if (p_ >= n) refill();
        return out_[p_++];
    }

private:
    static constexpr std::size_t n = 312, m = 156;
    static std::uint64_t twist(std::uint64_t lo_word, std::uint64_t hi_word, std::uint64_t far) {
        std::uint64_t y = (lo_word & 0xffffffff80000000ull) | (hi_word & 0x7fffffffull);
        return far ^ (y >> 1) ^ ((0 - (y & 1)) & 0xb5026f5aa96619e9ull);
    }
    static std::uint64_t temper(std::uint64_t z) {
        z ^= (z >> 29) & 0x5555555555555555ull;
        z ^= (z << 17) & 0x71d67fffeda60000ull;
        z ^= (z << 37) & 0xfff7eee000000000ull;
        return z ^ (z >> 43);
    }
    void refill() {
        for (std::size_t k = 0; k < n - m; ++k) x_[k] = twist(x_[k], x_[k + 1], x_[k + m]);
        for (std::size_t k = n - m; k < n - 1; ++k) x_[k] = twist(x_[k], x_[k + 1], x_[k + m - n]);
        x_[n - 1] = twist(x_[n - 1], x_[0], x_[m - 1]);
        for (std::size_t k = 0; k < n; ++k) out_[k] = temper(x_[k]);
        p_ = 0;
    }
    std::uint64_t x_[n];    // the state
    std::uint64_t out_[n];  // its words tempered: the numbers to hand out
    std::size_t p_ = n;
};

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
    mt64 gen_;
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
