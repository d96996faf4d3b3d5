// Runs a fuzz target where libFuzzer is not there (g++): every seed file as it is, then random
// mutations of them (bit flips, cuts, repeats, splices, bytes that readers trip on) until the
// time or the count runs out. It takes the libFuzzer flags the tests use, so one command serves
// both: -max_total_time=SECONDS, -runs=N, -seed=N, then folders or files of seeds. The input
// that crashes is written to crash-input.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The target linked into the program defines this. C linkage keeps its name unmangled, so the same
// driver links with whichever target is built in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The input being run. It is global because a signal handler receives nothing but the signal
// number and still has to reach these bytes.
std::string current;

// Writes with plain open, write and close, which may be called in a signal handler; streams and
// stdio may not, since the crash can strike while they or the heap are in mid-change.
extern "C" void on_crash(int sig) {
    int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] ssize_t n = ::write(fd, current.data(), current.size());
        ::close(fd);
    }
    // The length written leaves out the array's closing zero byte.
    const char msg[] = "fuzz driver: crashed; the input is in crash-input\n";
    [[maybe_unused]] ssize_t n = ::write(2, msg, sizeof msg - 1);
    // With the default action back in place, the raised signal ends the process with that signal's
    // own status, so the caller still sees a crash.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void run(const std::string& input) {
    // The copy has to be complete before the target starts, or a crash would save the previous
    // input.
    current = input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(current.data()), current.size());
}

// Works on its own copy of the seed and makes 1 to 8 edits. The seeds must not be empty, because
// the splice indexes them without a check.
std::string mutate(std::string s, const std::vector<std::string>& seeds, std::mt19937_64& rng) {
    static const char* tokens[] = {"\n", "=", " = ", "[", "]", "[savegame]\n", "\"", "#", "\xff", "\xc3", "\xe2\x9c",
                                   "\xed\xa0\x80", "\x01", "\t", "\r", "\f", "-", "1e308", "-1e308", "nan", "inf",
                                   "0x10", "1000", "99999999999999999999", "0.5", "h_init", "buyed940", "special1name",
                                   "create ", "down ", "key ", " o_save ", " 0 0\n"};
    // Gives 0 to n - 1, and 0 for n = 0, which avoids a remainder by zero.
    auto pick = [&](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        // The end of the text counts as a position too, so inserts can append; every edit below
        // accepts it or tests for it.
        const std::size_t at = pick(s.size() + 1);
        switch (rng() % 7) {
            case 0:
                if (!s.empty()) s[pick(s.size())] ^= char(1u << (rng() % 8));
                break;
            case 1:
                if (!s.empty()) s[pick(s.size())] = char(rng());
                break;
            case 2: s.insert(at, tokens[pick(std::size(tokens))]); break;
            // Takes out up to 63 bytes; erase stops at the end of the text by itself.
            case 3: s.erase(at, pick(64)); break;
            case 4: s.resize(at); break;
            case 5:
                if (at < s.size()) s.insert(at, s.substr(at, pick(128)));
                break;
            case 6: {
                const std::string& other = seeds[pick(seeds.size())];
                const std::size_t from = pick(other.size() + 1);
                s.insert(at, other.substr(from, pick(512)));
                break;
            }
        }
        // Held to 65536 bytes after every edit, so repeats and splices cannot pile up.
        if (s.size() > 1 << 16) s.resize(1 << 16);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    // Negative means no count was given and the time decides; a count of 0 or more makes the time
    // limit irrelevant.
    long long runs = -1;
    std::uint64_t seed = 1;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("-max_total_time=", 0) == 0) seconds = std::stod(a.substr(16));
        else if (a.rfind("-runs=", 0) == 0) runs = std::stoll(a.substr(6));
        else if (a.rfind("-seed=", 0) == 0) seed = std::stoull(a.substr(6));
        else if (a[0] == '-') continue;  // other libFuzzer flags mean nothing here
        else {
            std::error_code ec;
            std::vector<std::filesystem::path> files;
            if (std::filesystem::is_directory(a, ec))
                for (const auto& e : std::filesystem::directory_iterator(a)) files.push_back(e.path());
            else files.push_back(a);
            // Directory order is unspecified. Sorting fixes the seed indexes, so the same files
            // and -seed give the same mutations.
            std::sort(files.begin(), files.end());
            for (const auto& p : files) {
                std::ifstream f(p, std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
            }
        }
    }
    // One empty input stands in when no seeds are given, since the random pick below takes a
    // remainder by the number of seeds.
    if (seeds.empty()) seeds.emplace_back();
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, on_crash);

    for (const std::string& s : seeds) run(s);
    std::mt19937_64 rng(seed);
    // The clock starts after the plain seeds have run, so they don't use up the mutation time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long done = 0;
    // The limit is tested between inputs, so a slow input can overrun it. With -runs=0 just the
    // seeds are run.
    for (; runs < 0 ? std::chrono::steady_clock::now() < end : done < runs; ++done)
        run(mutate(seeds[std::size_t(rng() % seeds.size())], seeds, rng));
    std::printf("fuzz driver: %zu seeds and %lld mutations, no crash\n", seeds.size(), done);
    return 0;
}
