// Work spread over the machine's cores: the start-up's pictures and sounds, and the pages a room
// draws from. Every task writes only its own results, so what comes out never depends on timing.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

// Threads for n tasks: the machine's cores, at most 8 (the rest is left to the rasteriser and
// the rest of the machine), never more than there are tasks.
inline unsigned worker_count(std::size_t n, unsigned threads = 0) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(n, 1)));
}

// Runs f(0) .. f(n - 1) on up to `threads` threads (0: worker_count's choice), the calling
// thread among them, tasks handed out in index order. After a task throws no new task starts;
// the first exception comes back here once every thread is done.
template <class F>
void parallel_for(std::size_t n, F&& f, unsigned threads = 0) {
    const unsigned workers = worker_count(n, threads);
    if (workers <= 1) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failed;
    std::mutex m;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m);
                if (!failed) failed = std::current_exception();
                next = n;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (unsigned k = 1; k < workers; ++k) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace eng
