// Files that outlive a frame: a lock that keeps a second process away from a folder, and whole
// files written off the frame thread, one at a time, each with write_file_atomic.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// An exclusive lock on a lock file, held until the process ends or another lock file is held.
enum class lock_state {
    ours,      // this process holds it
    taken,     // another process holds it
    unusable,  // it cannot be created or locked at all (`why` says why)
};
// Takes the lock on this lock file (keeping it when this process holds it already) and releases
// the one held before. `why` gets the reason for `unusable`, or what the holder wrote for
// `taken` (its process id).
lock_state hold_lock_file(const std::string& path, std::string* why = nullptr);

using write_job = std::uint64_t;

// Queues the whole new text of a file to be written. At most one write is in flight; a write of
// the same file that is still waiting takes the newer text instead, and both jobs get its result.
write_job write_later(const std::string& path, std::string text, bool keep_backup);
// Waits for a job and takes its result: empty when written, else the reason.
std::string wait_for_write(write_job job);
// Results of the jobs finished since the last call (and not taken by wait_for_write), in order.
std::vector<std::pair<write_job, std::string>> finished_writes();
// Waits until nothing is waiting or being written, so the next reader sees the last write.
void wait_for_writes();

// Tests: called on the writing thread before each write, with the file's path.
void set_write_hook(std::function<void(const std::string& path)> hook);

}  // namespace eng
