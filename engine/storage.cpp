/*
 * Keeps one exclusive flock for the process and makes file writes on a single background thread.
 * The lock lasts as long as the static holder's descriptor stays open. write_later queues a text
 * and returns an id, run takes entries from the front and writes them with the mutex released, and
 * each outcome waits in results until wait_for_write or finished_writes takes it. The queue,
 * flags, results and hook are shared between threads, so they are touched only under that mutex.
 */
#include "engine/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/ini.h"

namespace eng {

// ---- the folder lock ----------------------------------------------------------------------------

namespace {
struct lock_holder {
    std::string path;
    int fd = -1;
    ~lock_holder() {
        if (fd >= 0) ::close(fd);
    }
};
lock_holder& held() {
    static lock_holder h;
    return h;
}
}  // namespace

lock_state hold_lock_file(const std::string& path, std::string* why) {
    lock_holder& h = held();
    if (h.fd >= 0 && h.path == path) return lock_state::ours;
    // The old lock goes before the new one is tried, so a failed call leaves the process holding
    // neither. With fd at -1, a repeated call for the same path tries again.
    if (h.fd >= 0) ::close(h.fd);
    h.fd = -1;
    h.path = path;
    // The file is opened before the lock is won, so O_TRUNC here would wipe the id its holder
    // wrote. O_NOFOLLOW makes a symbolic link at the path fail as unusable, and O_CLOEXEC keeps a
    // program started by exec from inheriting the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (why) *why = "cannot open " + path + ": " + std::strerror(errno);
        return lock_state::unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            char buf[32] = {};
            ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            std::string holder(buf, n > 0 ? std::size_t(n) : 0);
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            if (why) *why = holder;
            ::close(fd);
            return lock_state::taken;
        }
        ::close(fd);
        if (why) *why = "cannot lock " + path + ": " + std::strerror(err);
        return lock_state::unusable;
    }
    // The holder's process id, for the message a second copy gives; without it that message
    // only lacks the number.
    std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    h.fd = fd;
    return lock_state::ours;
}

// ---- the writing thread -------------------------------------------------------------------------

namespace {

struct waiting_write {
    std::string path, text;
    bool keep_backup = true;
    std::vector<write_job> jobs;  // every job this text answers
};

struct writer {
    std::mutex m;
    std::condition_variable work, done;
    std::deque<waiting_write> queue;
    bool busy = false, stop = false;
    write_job next = 1;
    std::vector<std::pair<write_job, std::string>> results;
    std::function<void(const std::string&)> hook;
    std::thread thread;

    // The process ends only once the last write has been made.
    ~writer() {
        {
            std::lock_guard<std::mutex> l(m);
            stop = true;
        }
        work.notify_all();
        if (thread.joinable()) thread.join();
    }

    void run() {
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            // With stop set the loop still goes round while entries remain and ends only on an
            // empty queue, so shutdown drains it.
            work.wait(l, [&] { return stop || !queue.empty(); });
            if (queue.empty()) return;
            waiting_write w = std::move(queue.front());
            queue.pop_front();
            // Set under the same lock that removed the entry, so wait_for_writes cannot see an
            // empty queue while this text is still unwritten.
            busy = true;
            auto before = hook;
            l.unlock();
            if (before) before(w.path);
            std::string why = write_file_atomic(w.path, w.text, w.keep_backup);
            l.lock();
            busy = false;
            for (write_job j : w.jobs) results.emplace_back(j, why);
            done.notify_all();
        }
    }
};

writer& the_writer() {
    static writer w;
    return w;
}

}  // namespace

write_job write_later(const std::string& path, std::string text, bool keep_backup) {
    writer& w = the_writer();
    std::lock_guard<std::mutex> l(w.m);
    const write_job id = w.next++;
    // The entry being written has already left the queue, so a newer text for its path gets an
    // entry of its own. If jobs 4 and 5 name the same waiting path, one write of job 5's text
    // answers both.
    for (waiting_write& q : w.queue)
        if (q.path == path) {
            q.text = std::move(text);
            q.keep_backup = keep_backup;
            q.jobs.push_back(id);
            return id;
        }
    w.queue.push_back({path, std::move(text), keep_backup, {id}});
    if (!w.thread.joinable()) w.thread = std::thread([&w] { w.run(); });
    w.work.notify_one();
    return id;
}

// The job's result must not have been taken yet, here or by finished_writes: taking erases it, and
// the wait ends only on a match.
std::string wait_for_write(write_job job) {
    writer& w = the_writer();
    std::unique_lock<std::mutex> l(w.m);
    for (;;) {
        for (auto it = w.results.begin(); it != w.results.end(); ++it)
            if (it->first == job) {
                std::string why = std::move(it->second);
                w.results.erase(it);
                return why;
            }
        w.done.wait(l);
    }
}

std::vector<std::pair<write_job, std::string>> finished_writes() {
    writer& w = the_writer();
    std::lock_guard<std::mutex> l(w.m);
    std::vector<std::pair<write_job, std::string>> out;
    out.swap(w.results);
    return out;
}

void wait_for_writes() {
    writer& w = the_writer();
    std::unique_lock<std::mutex> l(w.m);
    w.done.wait(l, [&] { return w.queue.empty() && !w.busy; });
}

void set_write_hook(std::function<void(const std::string& path)> hook) {
    writer& w = the_writer();
    std::lock_guard<std::mutex> l(w.m);
    w.hook = std::move(hook);
}

}  // namespace eng
