#include "engine/ini.h"

#include <SimpleIni.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/data.h"

namespace eng {

struct ini_file::impl {
    CSimpleIniA ini{false, false, false};
};

ini_file::ini_file() : p_(std::make_unique<impl>()) { p_->ini.SetUnicode(false); }
ini_file::~ini_file() = default;

void ini_file::open(const std::string& path) {
    open_fresh(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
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

std::string write_file_atomic(const std::string& path, const std::string& text, bool keep_backup) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return "cannot create " + tmp + ": " + std::strerror(errno);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(fileno(f)) == 0) && ok;
    int err = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        fs::remove(tmp, ec);
        return "cannot write " + tmp + ": " + std::strerror(err ? err : EIO);
    }
    // The previous file becomes the backup; between the two renames a crash leaves the
    // backup and the new file, never a half-written save.
    std::string bak = path + ".bak";
    bool moved = false;
    if (keep_backup && fs::exists(target, ec)) {
        fs::rename(target, bak, ec);
        moved = !ec;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        std::string why = ec.message();
        std::error_code ec2;
        if (moved) fs::rename(bak, target, ec2);
        fs::remove(tmp, ec2);
        return "cannot replace " + path + ": " + why;
    }
    return {};
}

}  // namespace eng
