#include "core/save.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>

#include <unicode/utf8.h>

#include "core/game_state.h"
#include "core/hud.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/storage.h"

namespace game {

namespace {

std::string& dir_ref() {
    static std::string d = ".";
    return d;
}

// How a saved single value is kept in range.
enum class rule { any, nonneg, whole, flag, range, whole_range, positive };

struct single {
    const char* key;
    double game_state::*field;
    rule r = rule::any;
    double lo = 0, hi = 0;
};

// The single values in write order. "score" is the running score and "h_init" the credit
// balance; every other key is its global's name.
const std::vector<single>& singles() {
    using gs = game_state;
    static const std::vector<single> v = {
        {"saved", &gs::saved, rule::flag},
        {"hintson", &gs::hintson, rule::whole_range, 0, 2},
        {"drawdmg", &gs::drawdmg, rule::whole_range, 0, 2},
        {"died", &gs::died, rule::whole_range, 0, 1e9},
        {"score", &gs::score, rule::range, -1e15, 1e15},
        {"playerhpmax", &gs::playerhpmax, rule::range, 1e-9, 1e9},
        {"playerlevel", &gs::playerlevel, rule::whole_range, 1, 1e6},
        {"playerdmg_init", &gs::playerdmg_init, rule::range, 0, 1e9},
        {"playerdmgmin", &gs::playerdmgmin, rule::range, -1e9, 1e9},
        {"playerdmgmax", &gs::playerdmgmax, rule::range, -1e9, 1e9},
        {"skillpoints", &gs::skillpoints, rule::whole_range, 0, 1e6},
        {"playerenergy", &gs::playerenergy, rule::range, 0, 1e12},
        {"playerenergymax", &gs::playerenergymax, rule::range, 1e-9, 1e12},
        {"h_init", &gs::cash_init, rule::range, 0, 1e15},
        {"critchance", &gs::critchance, rule::range, 0, 100},
        {"ecore", &gs::ecore, rule::whole_range, 0, 1e6},
        {"difficulty", &gs::difficulty, rule::whole_range, 0, 5},
        {"items", &gs::items, rule::whole_range, 0, 1e6},
        {"mainguncd_init", &gs::mainguncd_init, rule::range, 1, 1e6},
        {"mainguncd", &gs::mainguncd, rule::range, 1, 1e6},
        {"killstotal", &gs::killstotal, rule::whole_range, 0, 1e12},
        // Power levels run from 0 to 10 in play; each level adds shots and particles to every
        // volley, so a larger saved level would make a stage frame many times dearer.
        {"powermax_init", &gs::powermax_init, rule::whole_range, 0, 10},
        {"powerup_init", &gs::powerup_init, rule::whole_range, 0, 10},
        {"rocketup_init", &gs::rocketup_init, rule::whole_range, 0, 10},
        {"spread_init", &gs::spread_init, rule::whole_range, 0, 10},
        {"rocketdmg", &gs::rocketdmg, rule::any},
        {"plasmaspeed", &gs::plasmaspeed, rule::any},
        {"laserspeed", &gs::laserspeed, rule::any},
        {"railspeed", &gs::railspeed, rule::any},
        {"bombspeed", &gs::bombspeed, rule::whole_range, 0, 1000},
        {"armor", &gs::armor, rule::range, -1e6, 1e6},
        {"meleedmg", &gs::meleedmg, rule::range, 0, 1e6},
        {"explosivedmg", &gs::explosivedmg, rule::range, 0, 1e6},
        {"collisiondmg", &gs::collisiondmg, rule::range, 0, 1e6},
        {"mvol", &gs::mvol, rule::range, 0, 1},
        {"special1", &gs::special1, rule::whole_range, 0, 1e6},
        {"special2", &gs::special2, rule::whole_range, 0, 1e6},
        {"special1active", &gs::special1active, rule::flag},
        {"special2active", &gs::special2active, rule::flag},
        {"special1subimage", &gs::special1subimage, rule::whole_range, 0, 0},  // hi: frames of the icon sheet
        {"special2subimage", &gs::special2subimage, rule::whole_range, 0, 0},
        {"chooseshipmax", &gs::chooseshipmax, rule::whole_range, 5, 10},
        {"chooseship", &gs::chooseship, rule::whole_range, 0, 10},
        {"chancepot", &gs::chancepot, rule::range, 1e-9, 1e9},
        {"chance", &gs::chance, rule::range, -1e9, 1e9},
        {"collectrange", &gs::collectrange, rule::range, 0, 1e6},
        {"rocketspeed", &gs::rocketspeed, rule::range, 0, 1e6},
        {"droneshotcd", &gs::droneshotcd, rule::range, 1, 1e6},
        {"cashmin_init", &gs::cashmin_init, rule::range, 0, 1e9},
        {"cashmax_init", &gs::cashmax_init, rule::range, 0, 1e9},
        {"world1score", &gs::world1score, rule::any},
        {"world2score", &gs::world2score, rule::any},
        {"world3score", &gs::world3score, rule::any},
        {"world4score", &gs::world4score, rule::any},
        {"world5score", &gs::world5score, rule::any},
        {"world6score", &gs::world6score, rule::any},
        {"world7score", &gs::world7score, rule::any},
        {"worldselect", &gs::worldselect, rule::whole_range, 0, 7},
        {"rocketcd", &gs::rocketcd, rule::range, 0, 1e6},
        {"rocketcd_init", &gs::rocketcd_init, rule::range, 1, 1e6},
        {"tutdone1", &gs::tutdone1, rule::flag},
        {"tutdone2", &gs::tutdone2, rule::flag},
        {"tutdone3", &gs::tutdone3, rule::flag},
        {"tutdone4", &gs::tutdone4, rule::flag},
        {"tutdone5", &gs::tutdone5, rule::flag},
        {"autologin", &gs::autologin, rule::flag},
        {"haptics", &gs::haptics, rule::flag},
        {"lastdate", &gs::lastdate, rule::range, 0, 3e6},
        {"gvc", &gs::gvc, rule::whole_range, 0, 20},
        {"gvcr", &gs::gvcr, rule::flag},
        {"gvc_fb", &gs::gvc_fb, rule::flag},
        {"gvc_yt", &gs::gvc_yt, rule::flag},
        {"gvc_tw", &gs::gvc_tw, rule::flag},
    };
    return v;
}

struct text_single {
    const char* key;
    std::string game_state::*field;
};
const text_single k_texts[] = {{"special1name", &game_state::special1name}, {"special2name", &game_state::special2name}};

bool valid_value(double v, rule r, double lo, double hi) {
    if (!std::isfinite(v)) return false;
    switch (r) {
        case rule::any: return std::fabs(v) < 1e15;
        case rule::nonneg: return v >= 0;
        case rule::whole: return v == std::floor(v);
        case rule::flag: return v == 0 || v == 1;
        case rule::range: return v >= lo && v <= hi;
        case rule::whole_range: return v == std::floor(v) && v >= lo && v <= hi;
        case rule::positive: return v > 0;
    }
    return false;
}

int icon_sheet_frames() {
    const eng::sprite_info* s = eng::assets().sprite_at(eng::assets().sprite("sp_items"));
    return s ? s->frames : 8;
}

// A quick-bar label from the file is drawn on the HUD and written into state dumps, which take
// only valid UTF-8: whole characters are kept, bytes that form none are dropped, and so are
// control characters and quotes. At most 40 bytes, cut between two characters.
std::string clean_text(const std::string& s) {
    std::string out;
    const std::int32_t n = std::int32_t(std::min<std::size_t>(s.size(), 1 << 20));
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0 || c < 32 || c == 127 || c == '"' || (c >= 0x80 && c < 0xA0)) continue;
        if (out.size() + std::size_t(i - start) > 40) break;
        out.append(s, std::size_t(start), std::size_t(i - start));
    }
    return out;
}

// Why an opened save cannot be taken as complete; empty when it can. A save is complete only
// when it holds the last key a save writes: a file cut at a line boundary reads cleanly but
// lacks its end.
std::string fault_of(const std::string& path, const eng::ini_file& f) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return "is missing";
    if (fs::is_directory(st)) return "is a folder, not a file";
    if (!fs::is_regular_file(st)) return "is not a regular file";
    if (f.damaged() || !f.loaded()) return "cannot be read";
    if (f.key_count(save_section) == 0) return "holds no progress";
    if (!f.ends_cleanly()) return "ends inside a line";
    const std::string& last = save_keys().back();
    if (!f.has_key(save_section, last)) return "is incomplete: it ends before its last key, " + last;
    return {};
}

// Whether the file at the save's place is one to keep as the backup when the next save replaces
// it; a file found incomplete is not, so the backup it was read from stays.
bool& backup_the_save() {
    static bool b = true;
    return b;
}

// The folder is held by another copy of the game: this copy saves nothing.
bool& folder_taken() {
    static bool t = false;
    return t;
}

// The start-up reads the file twice; what it found is logged once.
void log_once(const std::string& line) {
    static std::string last;
    if (line == last) return;
    last = line;
    eng::logs(line);
}

// A toast that tells of a failed save whose own toast left with its room.
std::string& notice_only() {
    static std::string n;
    return n;
}

// The whole progress as the file's text, keys in write order.
std::string save_text() {
    eng::ini_file f;
    f.open_fresh(save_path());
    // "h_init" holds the balance at the moment of the save; the start-up reads it into cash_init.
    for (const single& s : singles())
        f.write_real(save_section, s.key, s.field == &game_state::cash_init ? g.cash : g.*s.field);
    for (const text_single& t : k_texts) f.write_string(save_section, t.key, g.*t.field);
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 3; ++b)
            f.write_real(save_section, "colonize" + std::to_string(w) + std::to_string(b), g.colonize.at(w, b));
    auto stage_cell = [&](int r, int c) {
        std::string key = "stagesystem" + std::to_string(r) + std::to_string(c);
        const cell& v = g.stagesystem.at(r, c);
        if (c >= 7) f.write_string(save_section, key, v.is_text() ? v.text() : std::string());
        else f.write_real(save_section, key, v.num());
    };
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 10; ++c) stage_cell(r, c);
    stage_cell(8, 0);
    stage_cell(8, 1);
    for (int r = 0; r < 6; ++r) f.write_real(save_section, "skillsystem" + std::to_string(r) + "0", g.skillsystem.at(r, 0));
    auto rows = [&](int a, int b) {
        for (int r = a; r <= b; ++r) f.write_real(save_section, "buyed" + std::to_string(r) + "0", g.buyed.at(r, 0));
    };
    rows(11, 25);
    rows(30, 55);
    rows(60, 65);
    rows(90, 94);
    return f.text();
}

}  // namespace

void set_save_dir(const std::string& dir) {
    // Writes still going to the folder end first: the folder's temporary files are cleared below.
    eng::wait_for_writes();
    dir_ref() = dir;
    folder_taken() = false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // One copy of the game at a time writes to a save folder, for as long as it runs.
    std::string why;
    switch (eng::hold_lock_file(save_path() + ".lock", &why)) {
        case eng::lock_state::ours:
            // Writes cut short by a crash leave their temporary files; no other writer is here now.
            eng::remove_leftover_temporaries(save_path());
            break;
        case eng::lock_state::taken:
            folder_taken() = true;
            eng::logs("the save folder ", dir, " is in use by another copy of the game",
                      why.empty() ? std::string() : " (process " + why + ")", "; progress will not be saved");
            break;
        case eng::lock_state::unusable:
            eng::logs("cannot lock the save folder: ", why, "; saving without keeping other copies out");
            break;
    }
}
const std::string& save_dir() { return dir_ref(); }
std::string save_path() { return (std::filesystem::path(dir_ref()) / save_file_name).string(); }
bool saving_blocked() { return folder_taken(); }

void open_save_for_reading(eng::ini_file& f) {
    // A save still being written is read once it is complete.
    eng::wait_for_writes();
    const std::string path = save_path(), bak_path = path + ".bak";
    f.open(path);
    const std::string fault = fault_of(path, f);
    backup_the_save() = fault.empty();
    if (fault.empty()) return;
    eng::ini_file bak;
    bak.open(bak_path);
    const std::string bak_fault = fault_of(bak_path, bak);
    if (bak_fault.empty()) {
        log_once("save file " + path + " " + fault + "; reading its backup " + bak_path);
        f.open(bak_path);
        return;
    }
    if (fault == "is missing") {
        if (bak_fault != "is missing")
            log_once("save file " + path + " is missing and its backup " + bak_fault + "; starting from the defaults");
        return;
    }
    const std::string no_backup = bak_fault == "is missing" ? " and has no backup" : " and its backup " + bak_fault;
    if (fault == "ends inside a line" || fault.rfind("is incomplete", 0) == 0) {
        // Without a complete backup the whole lines are the best there is; the cut one is dropped.
        log_once("save file " + path + " " + fault + no_backup + "; keeping the " +
                 std::to_string(f.key_count(save_section)) + " values of its whole lines");
        return;
    }
    log_once("save file " + path + " " + fault + no_backup + "; starting from the defaults");
    f.open_fresh(path);
}

void read_single_values(const eng::ini_file& f) {
    for (const single& s : singles()) {
        double def = g.*s.field;  // a fresh state holds the defaults
        // Defaults that depend on what was read before them.
        if (s.field == &game_state::playerenergymax) def = 10 + 10 * g.playerlevel;
        if (s.field == &game_state::ecore) def = g.zdebug > 0 ? 0 : 20;
        if (s.field == &game_state::haptics) def = eng::platform_type() == eng::platform::android ? 1 : 0;
        if (s.field == &game_state::gvc) {
            // The allowance is kept only on the calendar day of the last video request.
            if (!eng::date_same_day(g.lastdate, g.datetime)) {
                g.gvc = 20;
                continue;
            }
            def = 20;
        }
        double lo = s.lo, hi = s.hi;
        if (s.field == &game_state::special1subimage || s.field == &game_state::special2subimage)
            hi = icon_sheet_frames() - 1;
        double v = f.read_real(save_section, s.key, def);
        g.*s.field = valid_value(v, s.r, lo, hi) ? v : def;
    }
    for (const text_single& t : k_texts) g.*t.field = clean_text(f.read_string(save_section, t.key, g.*t.field));
}

const std::vector<std::string>& save_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const single& s : singles()) k.push_back(s.key);
        for (const text_single& t : k_texts) k.push_back(t.key);
        for (int w = 0; w < 8; ++w)
            for (int b = 0; b < 3; ++b) k.push_back("colonize" + std::to_string(w) + std::to_string(b));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 10; ++c) k.push_back("stagesystem" + std::to_string(r) + std::to_string(c));
        k.push_back("stagesystem80");
        k.push_back("stagesystem81");
        for (int r = 0; r < 6; ++r) k.push_back("skillsystem" + std::to_string(r) + "0");
        auto rows = [&](int a, int b) {
            for (int r = a; r <= b; ++r) k.push_back("buyed" + std::to_string(r) + "0");
        };
        rows(11, 25);
        rows(30, 55);
        rows(60, 65);
        rows(90, 94);
        return k;
    }();
    return keys;
}

std::uint64_t start_save() {
    std::uint64_t job = eng::write_later(save_path(), save_text(), backup_the_save());
    // Whatever stood there before, the next save replaces a complete file: this one.
    backup_the_save() = true;
    return job;
}

void deliver_save_results() {
    for (auto& [job, why] : eng::finished_writes()) {
        o_save* owner = nullptr;
        for (eng::instance* i : eng::rt().instances())
            if (i->alive() && i->is_a(eng::oid<o_save>()) && static_cast<o_save*>(i)->job == job)
                owner = static_cast<o_save*>(i);
        if (owner) {
            owner->written(why);
        } else if (!why.empty()) {
            // The toast left with its room before the write ended; the failure is still told.
            eng::logs("save failed: ", why);
            notice_only() = "-SAVE FAILED-";
            eng::instance_create<o_save>(0, 0);
        }
    }
}

void finish_saves() {
    eng::wait_for_writes();
    for (auto& [job, why] : eng::finished_writes())
        if (!why.empty()) eng::logs("save failed: ", why);
}

// ---- o_save -------------------------------------------------------------------------------------

void o_save::create() {
    if (!notice_only().empty()) {
        show(std::exchange(notice_only(), std::string()));
        return;
    }
    if (g.zdebug > 0) {
        show("-DEBUG MODE-");
        return;
    }
    g.saved = 1;
    if (folder_taken()) {
        eng::logs("progress not saved: another copy of the game holds the save folder ", save_dir());
        show("-SAVE FAILED-");
        return;
    }
    // The file gets this frame's progress; it is written off the frame, and the toast waits for
    // the outcome, so a failed write never reads as saved. Runs without a window wait at once.
    job = start_save();
    if (launch().save_waits) written(eng::wait_for_write(job));
}

void o_save::written(const std::string& why) {
    if (!why.empty()) eng::logs("save failed: ", why);
    show(why.empty() ? "-GAME SAVED-" : "-SAVE FAILED-");
}

void o_save::show(const std::string& text) {
    toast = text;
    job = 0;
    set_alarm(1, 30);
}

void o_save::alarm(int n) {
    if (n == 1) destroy();
}

void o_save::draw_gui() {
    if (toast.empty()) return;
    gfx::set_font(eng::assets().font("fnt000"));
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_top);
    // On the desktop the GUI layer is the 960 x 640 window, whatever the display.
    double cx = hud_units_now().W / 2;
    gfx::set_colour(eng::c_black);
    gfx::draw_text(cx - 2, 22, toast);
    gfx::set_colour(eng::c_white);
    gfx::draw_text(cx, 20, toast);
}

}  // namespace game
