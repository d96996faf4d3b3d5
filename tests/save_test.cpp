// The start-up's values, the content tables and the save file: defaults, the exact layout of a
// save, a relaunch that gives everything back, and hostile or damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/save.h"
#include "core/game.h"
#include "core/tables.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/backend.h"
#include "engine/ini.h"
#include "sim.h"

namespace {

void write_file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string save_text(const std::string& dir) {
    std::ifstream f(dir + "/drakmoor100.ini", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The keys of a save file in the order they stand.
std::vector<std::string> keys_in(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos || line[0] == '[') continue;
        std::string k = line.substr(0, eq);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        out.push_back(k);
    }
    return out;
}

struct save_dir {
    std::string path = temp_dir();
    ~save_dir() { std::filesystem::remove_all(path); }
    std::string file() const { return path + "/drakmoor100.ini"; }
};

}  // namespace

TEST(startup, values_that_depend_on_what_was_read) {
    struct row {
        std::string file;
        double zdebug;
        eng::platform plat;
        double energymax, ecore, haptics;
    };
    for (const auto& r : std::vector<row>{
             {"playerlevel=4\n", 0, eng::platform::windows, 50, 20, 0},
             {"", 1, eng::platform::windows, 20, 0, 0},
             {"", 0, eng::platform::android, 20, 20, 1},
             {"", 0, eng::platform::ios, 20, 20, 0},
             {"haptics=0\n", 0, eng::platform::android, 20, 20, 0},
         }) {
        save_dir d;
        if (!r.file.empty()) write_file(d.file(), "[savegame]\n" + r.file);
        sim s{{.platform = r.plat, .save_dir = d.path, .zdebug = r.zdebug}};
        EXPECT_EQ(s.g().playerenergymax, r.energymax) << r.file;
        EXPECT_EQ(s.g().ecore, r.ecore) << r.file;
        EXPECT_EQ(s.g().haptics, r.haptics) << r.file;
    }
}

TEST(startup, the_video_allowance_is_kept_only_on_the_same_day) {
    const double today = 46000.75;  // the sims' fixed clock is 46000.5
    for (auto [lastdate, saved_gvc, want] : std::vector<std::tuple<double, double, double>>{
             {today, 7, 7}, {46000.01, 3, 3}, {45999.99, 7, 20}, {0, 7, 20}, {today, -4, 20}}) {
        save_dir d;
        std::ostringstream f;
        f << "[savegame]\nlastdate=" << eng::format_real(lastdate) << "\ngvc=" << eng::format_real(saved_gvc) << "\n";
        write_file(d.file(), f.str());
        sim s{{.save_dir = d.path}};
        EXPECT_EQ(s.g().gvc, want) << lastdate;
    }
}

TEST(startup, saved_wing_type_and_gun_interval_do_not_carry_over) {
    save_dir d;
    write_file(d.file(), "[savegame]\nchooseship=3\nmainguncd=2\nscore=5000\n");
    sim s{{.room = "room_getcoins", .save_dir = d.path}};  // a room without a craft, which would reset both
    EXPECT_EQ(s.g().chooseship, 0);
    EXPECT_EQ(s.g().mainguncd, 8);
    // The first stage start of a launch begins from the saved total.
    EXPECT_EQ(s.g().startscore, 5000);
}

TEST(startup, a_phone_keeps_its_display_for_the_gui) {
    sim s{{.platform = eng::platform::ios, .display_w = 1280, .display_h = 720}};
    EXPECT_EQ(s.g().disw, 1280);
    EXPECT_EQ(s.g().tavraster, 12.8);
    EXPECT_EQ(s.g().achievements, 1);
    EXPECT_EQ(s.rt().gui_width(), 1280);
    sim d;
    EXPECT_EQ(d.rt().gui_width(), 960);
    EXPECT_EQ(d.g().achievements, 0);
}

TEST(tables, fresh_campaign_and_catalogue) {
    sim s;
    auto& g = s.g();
    EXPECT_EQ(g.stagesystem.at(0, 0), 1);
    for (int w = 1; w <= 7; ++w) {
        EXPECT_EQ(g.stagesystem.at(w, 0), 1);
        for (int c = 4; c <= 6; ++c) EXPECT_EQ(g.stagesystem.at(w, c), 0);
        for (int c = 7; c <= 9; ++c) EXPECT_EQ(g.stagesystem.at(w, c).text(), "");
        for (int st = 1; st <= 3; ++st) {
            // Stage rooms by number: the room order holds them there.
            EXPECT_EQ(g.stagesys2.at(w, st), 4 * w + 3 + st);
            EXPECT_EQ(s.rt().room_at(int(g.stagesys2.at(w, st)))->name,
                      "room_stage" + std::to_string(w) + std::to_string(st));
        }
    }
    EXPECT_EQ(g.skillsystem.at(1, 1).text(), "MISSLES");
    EXPECT_EQ(g.buyed.at(12, 2).text(), "F-SAW 1X");
    EXPECT_EQ(g.buyed.at(19, 5), 278000);
    EXPECT_EQ(g.buyed.at(92, 3).text(), "QuickBar Slot 2Item#1xRepair + MaxHP#Consumable");
    EXPECT_EQ(g.buyed.at(94, 6), 99);
    // Page 2 shows five wings; its slots 6 to 9 are not offered.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(g.buyed.at(20 + k, 10), k <= 5 ? 1 : 0) << k;
    EXPECT_EQ(g.buyed.at(1, 0), 1);
    EXPECT_EQ(g.buyed.at(40, 1), eng::assets().sprite("sp_shot_rail"));
    EXPECT_EQ(g.achy.at(20, 0), 0);
}

TEST(tables, owned_wings_keep_their_slots_and_sprites) {
    save_dir d;
    write_file(d.file(), "[savegame]\nbuyed220=1\nbuyed240=1\nbuyed200=1\nchooseshipmax=7\n");
    sim s{{.save_dir = d.path}};
    auto& b = s.g().buyed;
    EXPECT_EQ(b.at(20, 0), 1);
    EXPECT_EQ(b.at(20, 1), 1);
    EXPECT_EQ(b.at(20, 2), 0);
    EXPECT_EQ(b.at(20, 5), game::wing_sprite(7));  // Alien Fighter
    EXPECT_EQ(b.at(20, 6), game::wing_sprite(9));  // Enemy Wing
    EXPECT_EQ(b.at(20, 7), game::wing_sprite(7));  // a free slot keeps its start sprite
    EXPECT_EQ(s.g().chooseshipmax, 7);
}

TEST(save, writes_the_239_keys_in_order_and_a_relaunch_gives_them_back) {
    save_dir d;
    {
        sim s{{.save_dir = d.path}};
        auto& g = s.g();
        g.score = 123456.5;
        g.cash = 31337.25;
        g.cash_init = 1;  // the balance itself is saved, not the stage-start copy
        g.playerlevel = 7;
        g.difficulty = 4;
        g.lastdate = 46000.2;
        g.gvc = 11;
        g.special2name = "FIX";
        g.killstotal = 999;
        g.stagesystem.at(3, 0) = 2;
        g.stagesystem.at(3, 1) = 4400;
        g.stagesystem.at(3, 4) = 1;
        g.stagesystem.at(3, 7) = "A";
        g.stagesystem.at(8, 1) = 777;
        g.colonize.at(7, 2) = 1;
        g.skillsystem.at(5, 0) = 9;
        g.buyed.at(55, 0) = 1;
        g.buyed.at(93, 0) = 42;
        g.buyed.at(30, 0) = 6;
        s.create("o_save", 0, 0);
        EXPECT_EQ(g.saved, 1);
    }
    std::string text = save_text(d.path);
    std::vector<std::string> keys = keys_in(text);
    EXPECT_EQ(keys.size(), 239u);
    EXPECT_EQ(keys, game::save_keys());
    EXPECT_NE(text.find("h_init = 31337.25"), std::string::npos);
    EXPECT_NE(text.find("special2name = \"FIX\""), std::string::npos);

    sim s{{.save_dir = d.path}};
    auto& g = s.g();
    EXPECT_EQ(g.score, 123456.5);
    EXPECT_EQ(g.cash, 31337.25);
    EXPECT_EQ(g.cash_init, 31337.25);
    EXPECT_EQ(g.playerlevel, 7);
    EXPECT_EQ(g.playerenergymax, 20);  // saved as it was
    EXPECT_EQ(g.difficulty, 4);
    EXPECT_EQ(g.gvc, 11);
    EXPECT_EQ(g.saved, 1);
    EXPECT_EQ(g.special2name, "FIX");
    EXPECT_EQ(g.killstotal, 999);
    EXPECT_EQ(g.stagesystem.at(3, 0), 2);
    EXPECT_EQ(g.stagesystem.at(3, 1), 4400);
    EXPECT_EQ(g.stagesystem.at(3, 4), 1);
    EXPECT_EQ(g.stagesystem.at(3, 7).text(), "A");
    EXPECT_EQ(g.stagesystem.at(8, 1), 777);
    EXPECT_EQ(g.colonize.at(7, 2), 1);
    EXPECT_EQ(g.skillsystem.at(5, 0), 9);
    EXPECT_EQ(g.buyed.at(55, 0), 1);
    EXPECT_EQ(g.buyed.at(93, 0), 42);
    EXPECT_EQ(g.buyed.at(30, 0), 6);

    // Saving again without a change writes the same file.
    s.create("o_save", 0, 0);
    EXPECT_EQ(save_text(d.path), text);
}

TEST(save, debug_mode_writes_nothing) {
    save_dir d;
    sim s{{.save_dir = d.path, .zdebug = 1}};
    auto* o = static_cast<game::o_save*>(s.create("o_save", 0, 0));
    EXPECT_EQ(o->toast, "-DEBUG MODE-");
    EXPECT_FALSE(std::filesystem::exists(d.file()));
    s.run(29);
    EXPECT_EQ(s.count("o_save"), 1);
    s.run(1);
    EXPECT_EQ(s.count("o_save"), 0);
}

TEST(save, a_failed_write_says_so_and_keeps_the_old_file) {
    save_dir d;
    write_file(d.file(), "[savegame]\nh_init=777\n");
    std::filesystem::create_directories(d.file() + ".tmp");
    sim s{{.save_dir = d.path}};
    s.g().cash = 5;
    auto* o = static_cast<game::o_save*>(s.create("o_save", 0, 0));
    EXPECT_EQ(o->toast, "-SAVE FAILED-");
    EXPECT_EQ(save_text(d.path), "[savegame]\nh_init=777\n");
}

TEST(save, hostile_files_never_leak_a_bad_value) {
    struct row {
        std::string text;
        std::string what;
    };
    const std::vector<row> rows = {
        {"", "empty"},
        {std::string("\x00\x01\x02garbage\xff\xfe", 12), "binary"},
        {"[savegame]\ndifficulty=9\ndrawdmg=3\nhintson=-1\nplayerlevel=0\nplayerhpmax=0\n", "out of range"},
        {"[savegame]\ndifficulty=nan\nh_init=inf\nscore=1e999\nplayerlevel=2.5\nplayerhpmax=-5\n", "not finite or whole"},
        {"[savegame]\nstagesystem00=12\nstagesystem30=0\nstagesystem34=2\nstagesystem37=ZZ\n", "campaign"},
        {"[savegame]\nskillsystem00=11\nbuyed300=42\nbuyed110=5\nbuyed930=-1\nchooseshipmax=99\n", "tables"},
        {"[savegame]\nspecial1subimage=100\nspecial2subimage=-1\ngvc=1000\ncolonize00=0.5\n", "indices"},
        {"[savegame]\nspecial1name=\"a\x01b\"\ndifficulty = \"3\"\n", "texts"},
        {"[savegame\nx", "broken header"},
        {"[savegame]\npowerup_init=1000\nrocketup_init=11\nspread_init=1e9\npowermax_init=-1\n", "power levels"},
    };
    for (const row& r : rows) {
        save_dir d;
        write_file(d.file(), r.text);
        sim s{{.save_dir = d.path}};
        s.run(2);
        auto& g = s.g();
        EXPECT_TRUE(g.difficulty >= 0 && g.difficulty <= 5 && g.difficulty == std::floor(g.difficulty)) << r.what;
        EXPECT_TRUE(g.drawdmg >= 0 && g.drawdmg <= 2) << r.what;
        EXPECT_TRUE(g.hintson >= 0 && g.hintson <= 2) << r.what;
        EXPECT_GE(g.playerlevel, 1) << r.what;
        EXPECT_GT(g.playerhpmax, 0) << r.what;
        EXPECT_TRUE(std::isfinite(g.cash) && std::isfinite(g.score)) << r.what;
        EXPECT_TRUE(g.stagesystem.at(0, 0) >= 0 && g.stagesystem.at(0, 0) <= 7) << r.what;
        for (int w = 1; w <= 7; ++w) {
            EXPECT_TRUE(g.stagesystem.at(w, 0) >= 1 && g.stagesystem.at(w, 0) <= 3) << r.what;
            EXPECT_TRUE(g.stagesystem.at(w, 4) == 0 || g.stagesystem.at(w, 4) == 1) << r.what;
            std::string rank = g.stagesystem.at(w, 7).text();
            EXPECT_TRUE(rank.empty() || std::string("EDCBAS").find(rank) != std::string::npos) << r.what;
        }
        EXPECT_TRUE(g.skillsystem.at(0, 0) >= 0 && g.skillsystem.at(0, 0) <= 10) << r.what;
        EXPECT_TRUE(g.buyed.at(30, 0) >= 0 && g.buyed.at(30, 0) <= 9) << r.what;
        EXPECT_TRUE(g.buyed.at(11, 0) == 0 || g.buyed.at(11, 0) == 1) << r.what;
        EXPECT_GE(g.buyed.at(93, 0), 0) << r.what;
        EXPECT_TRUE(g.chooseshipmax >= 5 && g.chooseshipmax <= 10) << r.what;
        EXPECT_TRUE(g.special1subimage >= 0 && g.special1subimage < 8) << r.what;
        EXPECT_TRUE(g.special2subimage >= 0 && g.special2subimage < 8) << r.what;
        EXPECT_TRUE(g.gvc >= 0 && g.gvc <= 20) << r.what;
        EXPECT_TRUE(g.colonize.at(0, 0) == 0 || g.colonize.at(0, 0) == 1) << r.what;
        EXPECT_EQ(g.special1name.find('\x01'), std::string::npos) << r.what;
        for (double level : {g.powerup_init, g.rocketup_init, g.spread_init, g.powermax_init, g.powerup, g.spread})
            EXPECT_TRUE(level >= 0 && level <= 10) << r.what;
    }
    // The top power level is one play reaches: it is kept.
    {
        save_dir d;
        write_file(d.file(), "[savegame]\npowerup_init=10\nrocketup_init=10\nspread_init=10\npowermax_init=10\n");
        sim s{{.save_dir = d.path}};
        EXPECT_EQ(s.g().powerup_init, 10);
        EXPECT_EQ(s.g().spread, 10);
        EXPECT_EQ(s.g().powermax, 10);
    }
    // A quoted number still reads as the number.
    save_dir d;
    write_file(d.file(), "[savegame]\ndifficulty = \"3\"\n");
    sim s{{.save_dir = d.path}};
    EXPECT_EQ(s.g().difficulty, 3);
}

TEST(save, a_damaged_file_falls_back_to_its_backup) {
    save_dir d;
    {
        sim s{{.save_dir = d.path}};
        s.g().cash = 4242;
        s.create("o_save", 0, 0);  // the first save: no backup yet
        s.g().cash = 5151;
        s.create("o_save", 0, 0);  // the second keeps the first as the backup
    }
    ASSERT_TRUE(std::filesystem::exists(d.file() + ".bak"));
    std::string good = save_text(d.path);
    for (const std::string& bad : {std::string("\x00\x00\x00", 3), good.substr(0, good.size() / 2), std::string()}) {
        write_file(d.file(), bad);
        sim s{{.save_dir = d.path}};
        EXPECT_EQ(s.g().cash, 4242) << "damaged file of " << bad.size() << " bytes";
    }
    // A sound file is read as it is, backup or not.
    write_file(d.file(), good);
    sim s{{.save_dir = d.path}};
    EXPECT_EQ(s.g().cash, 5151);
}

TEST(save, a_file_cut_short_without_a_backup_keeps_its_whole_lines) {
    save_dir d;
    write_file(d.file(), "[savegame]\nplayerlevel = 6\nh_init = 25000");  // cut inside the last line
    sim s{{.save_dir = d.path}};
    EXPECT_EQ(s.g().playerlevel, 6);
    EXPECT_EQ(s.g().cash, 25000);  // the cut value is not trusted: the default stands
    write_file(d.file(), "[savegame]\nplayerlevel = 6\nh_init = 99");
    sim t{{.save_dir = d.path}};
    EXPECT_EQ(t.g().cash, 25000);
}

namespace {
// A drawing backend that draws nothing but notes every character the text drawer asks it for.
struct glyph_log : gfx::detail::backend {
    std::u32string* seen;
    explicit glyph_log(std::u32string* s) : seen(s) {}
    bool draws() const override { return true; }
    bool glyph(eng::font_id, double, char32_t c, gfx::detail::glyph_quad&) override {
        seen->push_back(c);
        return false;
    }
};
}  // namespace

TEST(save, hostile_label_texts_load_dump_and_draw_as_valid_text) {
    const std::string e_acute = "\xc3\xa9";
    std::string twenty_one;
    for (int k = 0; k < 21; ++k) twenty_one += e_acute;
    struct row {
        std::string saved, loaded, what;
    };
    const std::vector<row> rows = {
        {twenty_one, twenty_one.substr(0, 40), "cut after 20 whole characters"},
        {std::string(39, 'A') + e_acute, std::string(39, 'A'), "a character across the 40th byte"},
        {"BRA" + e_acute.substr(0, 1), "BRA", "cut inside the last character"},
        {"a\xff" "b\xfe", "ab", "lone 0xFF and 0xFE"},
        {"\xc0\xafX\xed\xa0\x80Y\xf4\x90\x80\x80", "XY", "overlong, surrogate, beyond U+10FFFF"},
        {"A\x01" "B\tC\x7f" "D\xc2\x85" "E", "ABCDE", "control characters"},
        {"\xc3\x84\xe2\x9c\x93 OK", "\xc3\x84\xe2\x9c\x93 OK", "valid text is kept"},
    };
    for (const row& r : rows) {
        save_dir d;
        write_file(d.file(), "[savegame]\nspecial1name = \"" + r.saved + "\"\nspecial2name = " + r.saved + "\n");
        sim s{{.room = "room_stage11", .save_dir = d.path}};
        EXPECT_EQ(s.g().special1name, r.loaded) << r.what;
        EXPECT_EQ(s.g().special2name, r.loaded) << r.what;

        std::string dump;
        ASSERT_NO_THROW(dump = game::state_json(s.rt())) << r.what;
        EXPECT_EQ(nlohmann::json::parse(dump)["globals"]["special1name"], r.loaded) << r.what;

        // The quick bar draws both labels; not one character comes out as a replacement glyph.
        std::u32string seen;
        gfx::detail::set_backend(std::make_unique<glyph_log>(&seen));
        s.run(3);
        gfx::detail::set_backend(nullptr);
        EXPECT_FALSE(seen.empty()) << r.what;
        for (char32_t c : seen) EXPECT_TRUE(c != 0xFFFD && c >= 32 && c != 127) << r.what << ": U+" << std::hex << unsigned(c);
    }
}
