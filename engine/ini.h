// INI storage on SimpleIni: open a file, read reals and texts with defaults, write, close.
// Closing after writes saves atomically (write_file_atomic), keeping the previous file as a
// backup.
#pragma once
#include <memory>
#include <string>

namespace eng {

class ini_file {
public:
    ini_file();
    ~ini_file();
    ini_file(const ini_file&) = delete;
    ini_file& operator=(const ini_file&) = delete;

    // Opens a file for reading and writing. A missing file opens empty. A file that cannot
    // be parsed, or something in its place that is not a file, opens empty too, and
    // `damaged()` says so.
    void open(const std::string& path);
    // Opens for a complete rewrite: nothing is read, the keys come out in the order written.
    void open_fresh(const std::string& path);
    bool is_open() const { return open_; }
    bool damaged() const { return damaged_; }
    bool loaded() const { return loaded_; }  // the file existed and was read
    // Whether the file ended with a line break (a file cut short usually does not).
    bool ends_cleanly() const { return ends_cleanly_; }

    // A real with a default: missing, empty, non-numeric or non-finite text gives the default.
    double read_real(const std::string& section, const std::string& key, double def) const;
    std::string read_string(const std::string& section, const std::string& key, const std::string& def) const;
    bool has_key(const std::string& section, const std::string& key) const;
    std::size_t key_count(const std::string& section) const;

    void write_real(const std::string& section, const std::string& key, double v);
    // Control characters and line breaks are stripped, so no text can break the file.
    void write_string(const std::string& section, const std::string& key, const std::string& v);

    // Writes the file if anything was written, then closes it. Returns false (and leaves
    // the old file untouched) when the write failed; `error()` says why.
    bool close();
    const std::string& error() const { return error_; }

    // Keys in the order they were written (for tests of the file's layout).
    std::string text() const;

private:
    struct impl;
    std::unique_ptr<impl> p_;
    std::string path_, error_;
    bool open_ = false, dirty_ = false, damaged_ = false, loaded_ = false, ends_cleanly_ = true;
};

// Writes text to path so that a complete file stands at path at every instant: the text goes to
// a temporary file of its own (created exclusively) and reaches the disk, the previous file gets
// the backup name path + ".bak" as well when asked (a failed backup is logged), the temporary
// file replaces the target in one step, and the folder is synced. A folder or device at path is
// refused and left as it is. Returns an empty string on success, else the reason.
std::string write_file_atomic(const std::string& path, const std::string& text, bool keep_backup);

// Removes the temporary files that writes of path interrupted by a crash left beside it; only the
// one process that writes path may call this. Returns how many it removed (each is logged).
std::size_t remove_leftover_temporaries(const std::string& path);

}  // namespace eng
