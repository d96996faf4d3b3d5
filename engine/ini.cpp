#include "engine/ini.h"

#include <SimpleIni.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data.h"
#include "engine/log.h"

namespace eng {

struct ini_file::impl {
    CSimpleIniA ini{false, false, false};
};

ini_file::ini_file() : p_(std::make_unique<impl>()) { p_->ini.SetUnicode(false); }
ini_file::~ini_file() = default;

void ini_file::open(const std::string& path) {
    open_fresh(path);
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(st)) return;
    // A folder, a device or a pipe in the file's place is not read (a pipe might never end).
    if (!std::filesystem::is_regular_file(st)) {
        damaged_ = true;
        return;
    }
    std::string text;
    try {
        text = read_text_file(path);
    } catch (const data_error&) {
        damaged_ = true;
        return;
    }
    ends_cleanly_ = text.empty() || text.back() == '\n';
    // A file cut short ends inside its last line: that line's value may be cut too, so it is
    // not read at all.
    if (!ends_cleanly_) {
        std::size_t nl = text.rfind('\n');
        text.resize(nl == std::string::npos ? 0 : nl + 1);
    }
    // A file with NUL bytes is not an INI file: treat it as damaged rather than half-read.
    if (text.find('\0') != std::string::npos || p_->ini.LoadData(text.data(), text.size()) < 0) {
        p_->ini.Reset();
        damaged_ = true;
        return;
    }
    loaded_ = true;
}

void ini_file::open_fresh(const std::string& path) {
    p_ = std::make_unique<impl>();
    p_->ini.SetUnicode(false);
    path_ = path;
    open_ = true;
    dirty_ = false;
    damaged_ = false;
    loaded_ = false;
    ends_cleanly_ = true;
    error_.clear();
}

double ini_file::read_real(const std::string& section, const std::string& key, double def) const {
    const char* v = p_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return def;
    std::string_view s(v);
    while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"')) s.remove_suffix(1);
    double out;
    return parse_real(s, out) ? out : def;
}

std::string ini_file::read_string(const std::string& section, const std::string& key, const std::string& def) const {
    const char* v = p_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return def;
    std::string s(v);
    // Texts are written between quotes.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

bool ini_file::has_key(const std::string& section, const std::string& key) const {
    return p_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::size_t ini_file::key_count(const std::string& section) const {
    CSimpleIniA::TNamesDepend keys;
    p_->ini.GetAllKeys(section.c_str(), keys);
    return keys.size();
}

void ini_file::write_real(const std::string& section, const std::string& key, double v) {
    if (!std::isfinite(v)) v = 0;
    p_->ini.SetValue(section.c_str(), key.c_str(), format_real(v).c_str());
    dirty_ = true;
}

void ini_file::write_string(const std::string& section, const std::string& key, const std::string& v) {
    std::string clean;
    clean.reserve(v.size());
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 32 && c != 127 && c != '"') clean.push_back(c);
    p_->ini.SetValue(section.c_str(), key.c_str(), ("\"" + clean + "\"").c_str());
    dirty_ = true;
}

std::string ini_file::text() const {
    std::string out;
    p_->ini.Save(out);
    return out;
}

bool ini_file::close() {
    bool ok = true;
    if (open_ && dirty_) {
        error_ = write_file_atomic(path_, text(), true);
        ok = error_.empty();
    }
    open_ = false;
    dirty_ = false;
    return ok;
}

namespace {

std::string sys_error(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Writes all of text to an open file and makes it reach the disk.
bool write_all(int fd, const std::string& text, int& err) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        err = errno;
        return false;
    }
    return true;
}

// A new file of a name no one else uses, created exclusively: a link planted at a temporary
// name cannot turn the write onto another file.
int create_unique(const std::string& base, std::string& name) {
    name = base + ".tmp-XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

// Gives the current file the backup's name as well, then lets that replace the old backup in one
// step: a hard link where the folder allows one, else a copy that has reached the disk.
std::string make_backup(const std::string& path, const std::string& bak) {
    std::string name;
    int fd = create_unique(bak, name);
    if (fd < 0) return sys_error("cannot create a temporary file beside " + bak, errno);
    ::close(fd);
    ::unlink(name.c_str());
    if (::link(path.c_str(), name.c_str()) != 0) {
        int link_err = errno;
        std::string text;
        try {
            text = read_text_file(path);
        } catch (const data_error&) {
            return sys_error("cannot link " + path + " as " + name, link_err) + ", nor read it to copy";
        }
        fd = create_unique(bak, name);
        if (fd < 0) return sys_error("cannot create a temporary file beside " + bak, errno);
        int err = 0;
        bool ok = write_all(fd, text, err);
        ::close(fd);
        if (!ok) {
            ::unlink(name.c_str());
            return sys_error("cannot copy " + path + " to " + name, err);
        }
    }
    if (::rename(name.c_str(), bak.c_str()) != 0) {
        int err = errno;
        ::unlink(name.c_str());
        return sys_error("cannot rename " + name + " to " + bak, err);
    }
    return {};
}

}  // namespace

std::string write_file_atomic(const std::string& path, const std::string& text, bool keep_backup) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    fs::create_directories(dir, ec);
    // Whatever stands at the file's place that is not a file (a folder, a device) is left alone.
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return path + " is a folder, not a file; nothing was written";
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return path + " is not a regular file; nothing was written";

    // 1. The new text goes to a temporary file beside the target and reaches the disk.
    std::string tmp;
    int fd = create_unique(path, tmp);
    if (fd < 0) return sys_error("cannot create a temporary file beside " + path, errno);
    ::fchmod(fd, exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644);
    int err = 0;
    bool ok = write_all(fd, text, err);
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        return sys_error("cannot write " + tmp, err);
    }
    // 2. The file it replaces stays as the backup. The save itself is never moved away, so a
    //    complete file stands at its place at every instant. A backup that cannot be made costs
    //    the backup, not the write.
    if (keep_backup && exists && S_ISREG(st.st_mode)) {
        std::string why = make_backup(path, path + ".bak");
        if (!why.empty()) logs("no backup of ", path, ": ", why);
    }
    // 3. One step from the old file to the new.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return sys_error("cannot replace " + path, err);
    }
    // 4. The folder's new entry reaches the disk too, so the replacement survives a power cut.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return sys_error("cannot open the folder " + dir + " to sync it", errno);
    bool synced = ::fsync(dfd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    err = errno;
    ::close(dfd);
    if (!synced) return sys_error("cannot sync the folder " + dir, err);
    return {};
}

std::size_t remove_leftover_temporaries(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.rfind(name + ".tmp", 0) != 0 && n.rfind(name + ".bak.tmp", 0) != 0) continue;
        // Only files and links: a folder of that name is not ours to remove.
        std::error_code e2;
        fs::file_status s = it->symlink_status(e2);
        if (e2 || (!fs::is_regular_file(s) && !fs::is_symlink(s))) continue;
        if (fs::remove(it->path(), e2)) {
            logs("removed the leftover temporary file ", it->path().string());
            ++removed;
        }
    }
    return removed;
}

}  // namespace eng
