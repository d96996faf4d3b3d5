// The start-up's values, the content tables and the save file: defaults, the exact layout of a
// save, a relaunch that gives everything back, and hostile or damaged files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/save.h"
#include "core/game.h"
#include "core/starter.h"
#include "core/tables.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/backend.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "disk_full.h"
#include "program.h"
#include "sim.h"

namespace {

// Puts the bytes down exactly as given: binary mode leaves line ends and zero bytes alone, and an
// older file of that name is replaced. The parent folders are made first, which also lets a test
// put a folder where the save belongs, by writing a file "keep" below the save's own name. The
// stream is a temporary, so the file is closed when the statement ends.
void write_file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Returns the save byte for byte, for exact comparison. A file that cannot be opened gives an
// empty text, not an error, so a test that cares whether the file is there asks the file system
// instead.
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
    // Repeated keys are kept, so a key written twice makes the list differ from the expected one
    // just as a lost or moved key does.
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        // An empty line has no '=' and is skipped by the left test, so line[0] is read only when
        // there is a first character.
        if (eq == std::string::npos || line[0] == '[') continue;
        // For "h_init = 31337.25" this cuts out "h_init " and the loop below takes off the blank
        // before the '='; "h_init=777", as the tests write it by hand, gives the same key.
        std::string k = line.substr(0, eq);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        out.push_back(k);
    }
    return out;
}

// The 239 keys of a save, in the order they stand in the file.
const std::vector<std::string> save_file_keys{
    // the single values
    "saved", "hintson", "drawdmg", "died", "score", "playerhpmax", "playerlevel", "playerdmg_init", "playerdmgmin",
    "playerdmgmax", "skillpoints", "playerenergy", "playerenergymax", "h_init", "critchance", "ecore", "difficulty",
    "items", "mainguncd_init", "mainguncd", "killstotal", "powermax_init", "powerup_init", "rocketup_init",
    "spread_init", "rocketdmg", "plasmaspeed", "laserspeed", "railspeed", "bombspeed", "armor", "meleedmg",
    "explosivedmg", "collisiondmg", "mvol", "special1", "special2", "special1active", "special2active",
    "special1subimage", "special2subimage", "chooseshipmax", "chooseship", "chancepot", "chance", "collectrange",
    "rocketspeed", "droneshotcd", "cashmin_init", "cashmax_init", "world1score", "world2score", "world3score",
    "world4score", "world5score", "world6score", "world7score", "worldselect", "rocketcd", "rocketcd_init",
    "tutdone1", "tutdone2", "tutdone3", "tutdone4", "tutdone5", "autologin", "haptics", "lastdate", "gvc", "gvcr",
    "gvc_fb", "gvc_yt", "gvc_tw", "special1name", "special2name",
    // colonize, row by row
    "colonize00", "colonize01", "colonize02", "colonize10", "colonize11", "colonize12", "colonize20", "colonize21",
    "colonize22", "colonize30", "colonize31", "colonize32", "colonize40", "colonize41", "colonize42", "colonize50",
    "colonize51", "colonize52", "colonize60", "colonize61", "colonize62", "colonize70", "colonize71", "colonize72",
    // stagesystem, row by row, then the two cells of row 8
    "stagesystem00", "stagesystem01", "stagesystem02", "stagesystem03", "stagesystem04", "stagesystem05",
    "stagesystem06", "stagesystem07", "stagesystem08", "stagesystem09", "stagesystem10", "stagesystem11",
    "stagesystem12", "stagesystem13", "stagesystem14", "stagesystem15", "stagesystem16", "stagesystem17",
    "stagesystem18", "stagesystem19", "stagesystem20", "stagesystem21", "stagesystem22", "stagesystem23",
    "stagesystem24", "stagesystem25", "stagesystem26", "stagesystem27", "stagesystem28", "stagesystem29",
    "stagesystem30", "stagesystem31", "stagesystem32", "stagesystem33", "stagesystem34", "stagesystem35",
    "stagesystem36", "stagesystem37", "stagesystem38", "stagesystem39", "stagesystem40", "stagesystem41",
    "stagesystem42", "stagesystem43", "stagesystem44", "stagesystem45", "stagesystem46", "stagesystem47",
    "stagesystem48", "stagesystem49", "stagesystem50", "stagesystem51", "stagesystem52", "stagesystem53",
    "stagesystem54", "stagesystem55", "stagesystem56", "stagesystem57", "stagesystem58", "stagesystem59",
    "stagesystem60", "stagesystem61", "stagesystem62", "stagesystem63", "stagesystem64", "stagesystem65",
    "stagesystem66", "stagesystem67", "stagesystem68", "stagesystem69", "stagesystem70", "stagesystem71",
    "stagesystem72", "stagesystem73", "stagesystem74", "stagesystem75", "stagesystem76", "stagesystem77",
    "stagesystem78", "stagesystem79", "stagesystem80", "stagesystem81",
    // the skill levels
    "skillsystem00", "skillsystem10", "skillsystem20", "skillsystem30", "skillsystem40", "skillsystem50",
    // the bought counts of rows 11-25, 30-55, 60-65 and 90-94 of buyed
    "buyed110", "buyed120", "buyed130", "buyed140", "buyed150", "buyed160", "buyed170", "buyed180", "buyed190",
    "buyed200", "buyed210", "buyed220", "buyed230", "buyed240", "buyed250", "buyed300", "buyed310", "buyed320",
    "buyed330", "buyed340", "buyed350", "buyed360", "buyed370", "buyed380", "buyed390", "buyed400", "buyed410",
    "buyed420", "buyed430", "buyed440", "buyed450", "buyed460", "buyed470", "buyed480", "buyed490", "buyed500",
    "buyed510", "buyed520", "buyed530", "buyed540", "buyed550", "buyed600", "buyed610", "buyed620", "buyed630",
    "buyed640", "buyed650", "buyed900", "buyed910", "buyed920", "buyed930", "buyed940",
};

// Owns a fresh folder and removes it with all it holds at the end of the scope. The tests declare
// it before the sim that uses it: locals end in reverse order, so the sim is gone before its
// folder is.
struct save_dir {
    std::string path = temp_dir();
    ~save_dir() { std::filesystem::remove_all(path); }
    std::string file() const { return path + "/drakmoor100.ini"; }
};

}  // namespace

// Checks the start-up values that follow from the file, the debug setting and the platform
// together. Each row gets its own folder and launch, so nothing read for one row reaches the next.
TEST(startup, values_that_depend_on_what_was_read) {
    struct row {
        std::string file;
        double zdebug;
        eng::platform plat;
        double energymax, ecore, haptics;
    };
    // The rows work in contrast: level 4 in the file lifts the energy maximum from 20 to 50, debug
    // mode starts with no ecore instead of 20, and haptics start at 1 on Android alone. The last
    // row shows the order of precedence: a saved haptics=0 wins over the Android default.
    for (const auto& r : std::vector<row>{
             {"playerlevel=4\n", 0, eng::platform::windows, 50, 20, 0},
             {"", 1, eng::platform::windows, 20, 0, 0},
             {"", 0, eng::platform::android, 20, 20, 1},
             {"", 0, eng::platform::ios, 20, 20, 0},
             {"haptics=0\n", 0, eng::platform::android, 20, 20, 0},
         }) {
        save_dir d;
        // A row without text writes no file at all, so it tests a first launch and not an empty
        // save.
        if (!r.file.empty()) write_file(d.file(), "[savegame]\n" + r.file);
        sim s{{.platform = r.plat, .save_dir = d.path, .zdebug = r.zdebug}};
        EXPECT_EQ(s.g().playerenergymax, r.energymax) << r.file;
        EXPECT_EQ(s.g().ecore, r.ecore) << r.file;
        EXPECT_EQ(s.g().haptics, r.haptics) << r.file;
    }
}

// The day is the whole part of the date. Against the clock's 46000.5, 46000.01 is the same day and
// keeps its 3, while 45999.99 lies only about half a day back but falls on the day before and
// gives the full 20. A count of -4 is replaced by 20 even on the same day.
TEST(startup, the_video_allowance_is_kept_only_on_the_same_day) {
    const double today = 46000.75;  // the sims' fixed clock is 46000.5
    for (auto [lastdate, saved_gvc, want] : std::vector<std::tuple<double, double, double>>{
             {today, 7, 7}, {46000.01, 3, 3}, {45999.99, 7, 20}, {0, 7, 20}, {today, -4, 20}}) {
        save_dir d;
        std::ostringstream f;
        // format_real keeps the fraction. Written straight to the stream, with its default six
        // significant digits, 45999.99 would become 46000 and move to the other day, and the row
        // would no longer test the day's edge.
        f << "[savegame]\nlastdate=" << eng::format_real(lastdate) << "\ngvc=" << eng::format_real(saved_gvc) << "\n";
        write_file(d.file(), f.str());
        sim s{{.save_dir = d.path}};
        EXPECT_EQ(s.g().gvc, want) << lastdate;
    }
}

// Both keys belong to the save's layout, yet a launch sets them back: wing type 3 becomes 0 and
// interval 2 becomes 8. The score does carry over, here into startscore.
TEST(startup, saved_wing_type_and_gun_interval_do_not_carry_over) {
    save_dir d;
    write_file(d.file(), "[savegame]\nchooseship=3\nmainguncd=2\nscore=5000\n");
    sim s{{.room = "room_getcoins", .save_dir = d.path}};  // a room without a craft, which would reset both
    EXPECT_EQ(s.g().chooseship, 0);
    EXPECT_EQ(s.g().mainguncd, 8);
    // The first stage start of a launch begins from the saved total.
    EXPECT_EQ(s.g().startscore, 5000);
}

// On the phone the GUI is as wide as the display, 1280, and tavraster is a hundredth of that. The
// second sim, with default settings, is the contrast: a GUI 960 wide and achievements off.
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
        // One table holds both numbers and texts: columns 4 to 6 start as the number 0, columns 7
        // to 9 as empty text, hence the comparison through text().
        for (int c = 4; c <= 6; ++c) EXPECT_EQ(g.stagesystem.at(w, c), 0);
        for (int c = 7; c <= 9; ++c) EXPECT_EQ(g.stagesystem.at(w, c).text(), "");
        // Room numbers run in steps of four per world: world 1 stage 1 is 4 + 3 + 1 = 8, world 2
        // stage 1 is 12, world 7 stage 3 is 34. The name check then follows the number back into
        // the room order, so a room inserted ahead of the stages shows up here instead of sending
        // the player to the wrong room.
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
    // Rows 1, 20, 30 and 40 are records and not items for sale; the row-by-row test below leaves
    // these four out.
    EXPECT_EQ(g.buyed.at(1, 0), 1);
    EXPECT_EQ(g.buyed.at(40, 1), eng::assets().sprite("sp_shot_rail"));
    EXPECT_EQ(g.achy.at(20, 0), 0);
}

TEST(tables, the_store_catalogue_row_by_row) {
    // Every item row as the catalogue gives it: type label, title, description, core level,
    // price, purchase limit, icon, icon offset and frame; offered, and none bought yet.
    struct item {
        // Row of the item in buyed. The same number stands in the save's key: row 22, column 0 is
        // saved as buyed220.
        int row;
        const char* type;
        const char* title;
        double level, price, limit;
        const char* icon;  // shipN: the whole craft of wing type N; otherwise the icon sheet
        double offset, frame;
        const char* des;
    };
    // The values are written out here and not taken from the game's tables, so that a slip in
    // those tables cannot hide. A deliberate change to a price, text or icon has to be made in
    // both places.
    const item catalogue[] = {
        {11, "ARMOR", "LIGHT ARMOR", 1, 7498, 1, "ship0", 30, 0,
         "+12% Damage Mitigation#Advanced Hull Material#Permanent Upgrade"},
        {12, "MELEE", "F-SAW 1X", 2, 8950, 1, "melee", 60, 0,
         "+20% Melee Damage#Normal and Brask Mode#Permanent Upgrade"},
        {13, "ARMOR", "BRASK BOTTOM", 2, 15850, 1, "ship0", 30, 0,
         "Wing Formation C#+20% Armor#Permanent Upgrade"},
        {14, "ARMOR", "CARBON HULL", 3, 28900, 1, "ship0", 30, 2,
         "+23% Damage Mitigation#Secondary Hull#Permanent Upgrade"},
        {15, "MELEE", "BRASK ARROW", 4, 39600, 1, "melee", 60, 0,
         "+40% Brask Damage#Brask Mode only#Permanent Upgrade"},
        {16, "MELEE", "SHOCK RAZOR", 5, 54600, 1, "melee", 60, 0,
         "+40% Melee Damage#Normal and Brask Mode#Permanent Upgrade"},
        {17, "ARMOR", "HEAVY ARMOR", 6, 86200, 1, "ship0", 30, 3,
         "+35% Damage Mitigation#Brask Hull#Permanent Upgrade"},
        {18, "MELEE", "LASER FACE", 7, 124600, 1, "melee", 60, 3,
         "+60% Melee Damage#Normal and Brask Mode#Permanent Upgrade"},
        {19, "ARMOR", "DRAKMOOR", 5, 278000, 1, "ship0", 30, 1,
         "+48% Damage Mitigation#Drakmoor Armor#Permanent Upgrade"},
        {21, "VIDOV", "Sky Tank", 1, 6200, 1, "ship6", 30, 0,
         "S1 Heavy Block#New Wing Type#Permanent Upgrade"},
        {22, "VIDOV", "Alien Fighter", 2, 9800, 1, "ship7", 30, 0,
         "HT Loader#New Wing Type#Permanent Upgrade"},
        {23, "VIDOV", "ERX Prototype", 3, 16200, 1, "ship8", 30, 0,
         "Evasion-R#New Wing Type#Permanent Upgrade"},
        {24, "VIDOV", "Enemy Wing", 4, 32400, 1, "ship9", 30, 0,
         "X-R 8000#New Wing Type#Permanent Upgrade"},
        {25, "VIDOV", "Mod Carrier", 5, 48900, 1, "ship10", 30, 0,
         "Dozid Prototype#New Wing Type#Permanent Upgrade"},
        {31, "DRONES", "Scout Drone", 1, 8900, 1, "drones", 60, 0,
         "FL 3000#New Drone Pet#Permanent Upgrade"},
        {32, "DRONES", "Reflector R-1", 2, 38900, 1, "drones", 60, 1,
         "Defense Drone#New Drone Pet#Permanent Upgrade"},
        {33, "DRONES", "W.A.R FF-1", 3, 52100, 1, "drones", 60, 2,
         "Attack Drone#New Drone Pet#Permanent Upgrade"},
        {34, "DRONES", "Flanker PF-27", 4, 68200, 1, "drones", 60, 3,
         "Rocket Drone#New Drone Pet#Permanent Upgrade"},
        {35, "DRONES", "P-B.O.T", 5, 73800, 1, "drones", 60, 4,
         "Medium Plasma Bot#New Drone Pet#Permanent Upgrade"},
        {36, "DRONES", "WP-X Hunter", 6, 86100, 1, "drones", 60, 5,
         "Weapon Platform#New Drone Pet#Permanent Upgrade"},
        {37, "DRONES", "3rd Eye", 7, 116500, 1, "drones", 60, 6,
         "Defense Orb#New Drone Pet#Permanent Upgrade"},
        {38, "DRONES", "X-Kill", 9, 152800, 1, "drones", 60, 7,
         "Rapid fire Bot#New Drone Pet#Permanent Upgrade"},
        {39, "DRONES", "Heavy Bird", 11, 298000, 1, "drones", 60, 8,
         "Weapon Platform#New Drone Pet#Permanent Upgrade"},
        {41, "FIREMODES", "Cooler-M V1", 1, 12300, 1, "rail", 60, 0,
         "+Firerate#RailGun Lvl 1 Upgrade#Permanent Upgrade"},
        {42, "FIREMODES", "Hot-P", 2, 18600, 1, "plasma", 60, 0,
         "+Penetration Rating#PlasmaGun Lvl. 1 Upgrade#Permanent Upgrade"},
        {43, "FIREMODES", "F12 Lense", 3, 24200, 1, "laser", 60, 0,
         "+Damage#Laser Gun Lvl. 1 Upgrade#Permanent Upgrade"},
        {44, "FIREMODES", "Cryo R-12", 4, 48200, 1, "rail", 60, 1,
         "++Firerate#RailGun Lvl. 2 Upgrade#Permanent Upgrade"},
        {45, "FIREMODES", "C-Head X2", 5, 57900, 1, "plasma", 60, 1,
         "++Penetration Rating#PlasmaGun Lvl. 2 Upgrade#Permanent Upgrade"},
        {46, "FIREMODES", "Focus Repeater", 6, 91200, 1, "laser", 60, 1,
         "++Damage#Laser Lvl. 2 Upgrade#Permanent Upgrade"},
        {47, "FIREMODES", "Nordic Tower", 7, 128200, 1, "rail", 60, 2,
         "+++Firerate#RailGun Lvl. 3 Upgrade#Permanent Upgrade"},
        {48, "FIREMODES", "Zero Generator", 8, 148700, 1, "plasma", 60, 2,
         "+++Penetration Rating#PlasmaGun Lvl. 3 Upgrade#Permanent Upgrade"},
        {49, "FIREMODES", "Hyperbeam", 8, 171300, 1, "laser", 60, 2,
         "+++Damage#Laser Lvl. 3 Upgrade#Permanent Upgrade"},
        {51, "LAUNCHER", "HS-R 100", 1, 9200, 1, "launcher", 60, 0,
         "Starter Package#Lvl 1 unlimited#Permanent Upgrade"},
        {52, "MISSLES", "Injection Engine", 2, 12100, 1, "engine", 60, 0,
         "+Rocket Speed#Lvl 2 unlimited#Permanent Upgrade"},
        {53, "LAUNCHER", "D12-LAUNCHER", 3, 26500, 1, "launcher", 60, 1,
         "Double Rockets#Lvl 3 unlimited#Permanent Upgrade"},
        {54, "MISSLES", "10L Afterburner", 4, 78300, 1, "engine", 60, 0,
         "++Rocket Speed#Lvl 4 unlimited#Permanent Upgrade"},
        {55, "LAUNCHER", "Q4-BATTERY", 5, 139250, 1, "launcher", 60, 2,
         "4x Rocket Platform#Lvl 5 unlimited#Permanent Upgrade"},
        {61, "BOMB", "Basic Suspension", 2, 17800, 1, "bomb", 60, 0,
         "Starter Package#1x QuickBar Bomb Basic#Permanent Upgrade"},
        {62, "BOMB", "BigBoy", 4, 42800, 1, "bomb", 60, 1,
         "+25% Damage#BB100 Bombs#Permanent Upgrade"},
        {63, "BOMB", "Double-D", 5, 62700, 1, "bomb", 60, 2,
         "Starter Package#2x QuickBar Bomb Basic#Permanent Upgrade"},
        {64, "BOMB", "Shockwave 2K", 7, 118200, 1, "bomb", 60, 3,
         "+25%Dmg +Range#New Bomb Type#Permanent Upgrade"},
        {65, "BOMB", "Zero Zero", 10, 236800, 1, "bomb", 60, 4,
         "++50% Damage#New Bomb Type#Permanent Upgrade"},
        {91, "ITEMS", "Screen Bomb", 1, 2980, 99, "items", 60, 5,
         "QuickBar Item#1xBomb#Consumable"},
        {92, "ITEMS", "Quick Repair", 1, 4640, 99, "items", 60, 4,
         "QuickBar Slot 2Item#1xRepair + MaxHP#Consumable"},
        {93, "ITEMS", "BraskMode", 1, 7860, 99, "items", 60, 1,
         "QuickBar Item#1xBraskMode#Consumable"},
        {94, "ITEMS", "Pilot Training", 1, 8520, 99, "items", 60, 6,
         "Experience Points#1x 5 EXP#Consumable"},
    };
    sim s;
    auto& b = s.g().buyed;
    // Turns the short icon names of the list into sprite names. The lookup uses at(), which throws
    // on a name that is not in the map, so a misspelt icon fails the test instead of adding an
    // empty entry.
    const std::map<std::string, std::string> sheets{
        {"melee", "sp_icons_melee"},   {"drones", "sp_drones"},          {"rail", "sp_icons_rail"},
        {"plasma", "sp_icons_plasma"}, {"laser", "sp_icons_laser"},      {"launcher", "sp_icons_launcher"},
        {"engine", "sp_icons_engine"}, {"bomb", "sp_icons_bomb"},        {"items", "sp_items"}};
    std::set<int> rows;
    for (const item& it : catalogue) {
        SCOPED_TRACE(it.row);
        rows.insert(it.row);
        // Column by column a row holds: bought count, type, title, description, core level, price,
        // purchase limit, sprite, icon offset, icon frame, offered. The descriptions stand last in
        // the list above but in column 3 here.
        EXPECT_EQ(b.at(it.row, 0), 0);
        EXPECT_EQ(b.at(it.row, 1).text(), it.type);
        EXPECT_EQ(b.at(it.row, 2).text(), it.title);
        EXPECT_EQ(b.at(it.row, 3).text(), it.des);
        EXPECT_EQ(b.at(it.row, 4), it.level);
        EXPECT_EQ(b.at(it.row, 5), it.price);
        EXPECT_EQ(b.at(it.row, 6), it.limit);
        const std::string icon = it.icon;
        // "ship10" gives the text after the fourth letter, "10", and so ship_sprite(10); "rail"
        // goes through the map to the asset sp_icons_rail. Both come out as double, the type the
        // cells are compared in.
        const double sprite = icon.starts_with("ship") ? game::ship_sprite(std::stoi(icon.substr(4)))
                                                       : double(eng::assets().sprite(sheets.at(icon)));
        // Needed before the next check: were both sides no_resource, they would be equal and a
        // lost sprite would go unnoticed.
        EXPECT_NE(sprite, eng::no_resource);
        EXPECT_EQ(b.at(it.row, 7), sprite);
        EXPECT_EQ(b.at(it.row, 8), it.offset);
        EXPECT_EQ(b.at(it.row, 9), it.frame);
        EXPECT_EQ(b.at(it.row, 10), 1) << "offered";
    }
    // A set drops repeats, so 46 means that no row number was typed twice: 9 + 5 + 9 + 9 + 5 + 5 +
    // 4 over the seven groups.
    ASSERT_EQ(rows.size(), 46u);
    // Every other row but the four records holds nothing at all.
    for (int r = 0; r <= 99; ++r) {
        // Of the 100 rows, 46 items and 4 records are passed over; the other 50 must hold 0 in all
        // eleven columns. That includes rows 50, 60 and 90, whose counts are part of the save
        // although nothing is sold there.
        if (rows.count(r) || r == 1 || r == 20 || r == 30 || r == 40) continue;
        for (int c = 0; c <= 10; ++c) EXPECT_EQ(b.at(r, c), 0) << "row " << r << ", column " << c;
    }
}

TEST(tables, owned_wings_keep_their_slots_and_sprites) {
    save_dir d;
    // The last digit of a key is the column, the ones before it the row: buyed220 and buyed240
    // mark rows 22 and 24 as bought, and buyed200 sets the record in row 20 to 1.
    write_file(d.file(), "[savegame]\nbuyed220=1\nbuyed240=1\nbuyed200=1\nchooseshipmax=7\n");
    sim s{{.save_dir = d.path}};
    auto& b = s.g().buyed;
    EXPECT_EQ(b.at(20, 0), 1);
    EXPECT_EQ(b.at(20, 1), 1);
    EXPECT_EQ(b.at(20, 2), 0);
    // Bought wings fill the slots from column 5 on in row order and without gaps: row 22, wing
    // type 7, takes column 5, and row 24, type 9, takes column 6, although row 23 between them was
    // not bought.
    EXPECT_EQ(b.at(20, 5), game::wing_sprite(7));  // Alien Fighter
    EXPECT_EQ(b.at(20, 6), game::wing_sprite(9));  // Enemy Wing
    EXPECT_EQ(b.at(20, 7), game::wing_sprite(7));  // a free slot keeps its start sprite
    EXPECT_EQ(s.g().chooseshipmax, 7);
}

TEST(save, writes_the_239_keys_in_order_and_a_relaunch_gives_them_back) {
    save_dir d;
    {
        // The first sim lives in a scope of its own, so that it has ended before the relaunch
        // below and the values checked there must come from the file.
        sim s{{.save_dir = d.path}};
        auto& g = s.g();
        // Fractions such as .5 and .25 are exact in binary, so they can be compared with EXPECT_EQ
        // after the trip through text, and 31337.25 can be searched for in the file as it stands.
        g.score = 123456.5;
        g.cash = 31337.25;
        g.cash_init = 1;  // the balance itself is saved, not the stage-start copy
        g.playerlevel = 7;
        g.difficulty = 4;
        // Has to lie on the day of the sims' clock, 46000.5. With an earlier day the relaunch
        // would set gvc back to 20 and the 11 below would be lost.
        g.lastdate = 46000.2;
        g.gvc = 11;
        g.special2name = "FIX";
        g.killstotal = 999;
        g.stagesystem.at(3, 0) = 2;
        g.stagesystem.at(3, 1) = 4400;
        g.stagesystem.at(3, 4) = 1;
        g.stagesystem.at(3, 7) = "A";
        // Row 8 has just two cells in the save, columns 0 and 1; this value covers that short row
        // at the end of the table.
        g.stagesystem.at(8, 1) = 777;
        g.colonize.at(7, 2) = 1;
        g.skillsystem.at(5, 0) = 9;
        g.buyed.at(55, 0) = 1;
        g.buyed.at(93, 0) = 42;
        g.buyed.at(30, 0) = 6;
        s.create("o_save", 0, 0);
        // No frame has run since create: with the sims' settings the write is finished when create
        // returns, so tests can read the file on the next line.
        EXPECT_EQ(g.saved, 1);
    }
    std::string text = save_text(d.path);
    std::vector<std::string> keys = keys_in(text);
    // Checks the expected list itself first, so that a key dropped from it by mistake is told
    // apart from a key the game failed to write. The vectors are then compared in order, repeats
    // included.
    ASSERT_EQ(save_file_keys.size(), 239u);
    EXPECT_EQ(keys, save_file_keys);
    // The balance stands under the key h_init, not under a name like the variable's. Numbers are
    // written bare and texts in quotes.
    EXPECT_NE(text.find("h_init = 31337.25"), std::string::npos);
    EXPECT_NE(text.find("special2name = \"FIX\""), std::string::npos);

    sim s{{.save_dir = d.path}};
    auto& g = s.g();
    EXPECT_EQ(g.score, 123456.5);
    EXPECT_EQ(g.cash, 31337.25);
    // The stage-start copy, set to 1 before the save, comes back equal to the balance: it is
    // filled from h_init at launch and has no key of its own.
    EXPECT_EQ(g.cash_init, 31337.25);
    EXPECT_EQ(g.playerlevel, 7);
    // The level went up to 7 without a change to the energy maximum, and the saved 20 stands. The
    // start-up test above gets 50 from a file that has a level but no playerenergymax key, so the
    // derived value fills in where the key is absent.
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
    // Guards against drift: a number that lost digits or a text that gained or lost its quotes on
    // reading would come out differently in the second save.
    EXPECT_EQ(save_text(d.path), text);
}

// In debug mode the object still appears and shows a message, but no file is made. It lives for 30
// steps: present after 29, gone after one more.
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
    sim s{{.save_dir = d.path}};
    s.g().cash = 5;
    // Set up only after the old file is written and the sim has started, so that the save is the
    // one write it can affect.
    disk_full full;
    auto* o = static_cast<game::o_save*>(s.create("o_save", 0, 0));
    EXPECT_EQ(o->toast, "-SAVE FAILED-");
    // The old text is compared whole, not just its balance: a failed save must leave neither a
    // shortened nor a mixed file behind.
    EXPECT_EQ(save_text(d.path), "[savegame]\nh_init=777\n");
}

// Loads one broken file per row, runs two frames and then checks every field for every row, not
// only those the row spoils, so a bad value in one key that upsets another is noticed too.
TEST(save, hostile_files_never_leak_a_bad_value) {
    struct row {
        std::string text;
        std::string what;
    };
    // The binary row gives its length, 12, because the text starts with a zero byte and would
    // otherwise end there. 1e999 is beyond the range of a double, so it tests overflow on reading
    // as well as the written-out inf and nan.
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
        // NaN fails every one of these comparisons, so the range tests reject it as well. The
        // floor test is for fractions inside the range, which an index or a level must not have.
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
            // The rank is text, unlike columns 0 and 4. It may be empty, for a world without a
            // rank yet; "ZZ" from the campaign row is not found among the letters and so must have
            // been dropped on loading.
            std::string rank = g.stagesystem.at(w, 7).text();
            EXPECT_TRUE(rank.empty() || std::string("EDCBAS").find(rank) != std::string::npos) << r.what;
        }
        EXPECT_TRUE(g.skillsystem.at(0, 0) >= 0 && g.skillsystem.at(0, 0) <= 10) << r.what;
        // Three kinds of count with different limits: row 30 is a record from 0 to 9, row 11 an
        // upgrade that is owned or not, and row 93 a consumable, checked here only for not going
        // below zero.
        EXPECT_TRUE(g.buyed.at(30, 0) >= 0 && g.buyed.at(30, 0) <= 9) << r.what;
        EXPECT_TRUE(g.buyed.at(11, 0) == 0 || g.buyed.at(11, 0) == 1) << r.what;
        EXPECT_GE(g.buyed.at(93, 0), 0) << r.what;
        EXPECT_TRUE(g.chooseshipmax >= 5 && g.chooseshipmax <= 10) << r.what;
        EXPECT_TRUE(g.special1subimage >= 0 && g.special1subimage < 8) << r.what;
        EXPECT_TRUE(g.special2subimage >= 0 && g.special2subimage < 8) << r.what;
        EXPECT_TRUE(g.gvc >= 0 && g.gvc <= 20) << r.what;
        EXPECT_TRUE(g.colonize.at(0, 0) == 0 || g.colonize.at(0, 0) == 1) << r.what;
        EXPECT_EQ(g.special1name.find('\x01'), std::string::npos) << r.what;
        // powerup and spread are the working values taken from the _init ones; they are checked as
        // well, so a bad level cannot slip through into play.
        for (double level : {g.powerup_init, g.rocketup_init, g.spread_init, g.powermax_init, g.powerup, g.spread})
            EXPECT_TRUE(level >= 0 && level <= 10) << r.what;
    }
    // The top power level is one play reaches: it is kept.
    {
        // The other side of the limit: 11 in the rows above is one too many, 10 must survive
        // unchanged, also in the working values spread and powermax.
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
        // The two balances tell the sources apart: 5151 can come only from the main file, 4242
        // only from the backup, and the default is neither.
        sim s{{.save_dir = d.path}};
        s.g().cash = 4242;
        s.create("o_save", 0, 0);  // the first save: no backup yet
        s.g().cash = 5151;
        s.create("o_save", 0, 0);  // the second keeps the first as the backup
    }
    ASSERT_TRUE(std::filesystem::exists(d.file() + ".bak"));
    std::string good = save_text(d.path);
    // Three zero bytes, the first half of a good save, and nothing. The half is the telling case:
    // h_init is the 14th of 239 keys, so 5151 can still be read there, yet the complete backup
    // goes before a main file that was cut. No save is made inside the loop, so the backup stays
    // the same throughout.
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
    // The text ends without a line end, which marks its last line as cut; playerlevel, on a
    // finished line, is still used.
    write_file(d.file(), "[savegame]\nplayerlevel = 6\nh_init = 25000");  // cut inside the last line
    sim s{{.save_dir = d.path}};
    EXPECT_EQ(s.g().playerlevel, 6);
    EXPECT_EQ(s.g().cash, 25000);  // the cut value is not trusted: the default stands
    // The default balance is 25000 too, so the first file cannot show where its value came from.
    // With 99 the result is clear: had the cut line been read, the balance would be 99.
    write_file(d.file(), "[savegame]\nplayerlevel = 6\nh_init = 99");
    sim t{{.save_dir = d.path}};
    EXPECT_EQ(t.g().cash, 25000);
}

namespace {
// A drawing backend that draws nothing but notes every character the text drawer asks it for.
struct glyph_log : gfx::detail::backend {
    // Not owned: the text belongs to the test, which must take the backend out again before that
    // text goes out of scope.
    std::u32string* seen;
    explicit glyph_log(std::u32string* s) : seen(s) {}
    bool draws() const override { return true; }
    // Notes the character and answers false, that is, no glyph to draw, so the recording needs
    // neither a font page nor a screen.
    bool glyph(eng::font_id, double, char32_t c, gfx::detail::glyph_quad&) override {
        seen->push_back(c);
        return false;
    }
};
}  // namespace

// Follows a label through the whole chain: from the file to the variable, to the JSON dump and to
// the text drawer. Bytes that are not valid UTF-8 must be gone after the first step, since the
// later ones depend on it.
TEST(save, hostile_label_texts_load_dump_and_draw_as_valid_text) {
    const std::string e_acute = "\xc3\xa9";
    std::string twenty_one;
    for (int k = 0; k < 21; ++k) twenty_one += e_acute;
    struct row {
        std::string saved, loaded, what;
    };
    // Labels hold at most 40 bytes and are cut between characters. 21 two-byte letters are 42
    // bytes, so 20 letters remain; 39 letters A and a two-byte one make 41, and since the cut
    // would split the last, 39 bytes remain. The fifth row has an overlong '/', the surrogate
    // U+D800 and U+110000, all refused by UTF-8. Where a hex escape is followed by a letter such
    // as b, the literal is split, or the escape would swallow it.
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
        // One label is quoted and the other is not, so both ways of writing a text pass through
        // the same checks.
        write_file(d.file(), "[savegame]\nspecial1name = \"" + r.saved + "\"\nspecial2name = " + r.saved + "\n");
        sim s{{.room = "room_stage11", .save_dir = d.path}};
        EXPECT_EQ(s.g().special1name, r.loaded) << r.what;
        EXPECT_EQ(s.g().special2name, r.loaded) << r.what;

        std::string dump;
        // The JSON library throws when it has to dump a string that is not valid UTF-8, so a
        // single stray byte in a label would cost the whole state dump.
        ASSERT_NO_THROW(dump = game::state_json(s.rt())) << r.what;
        EXPECT_EQ(nlohmann::json::parse(dump)["globals"]["special1name"], r.loaded) << r.what;

        // The quick bar draws both labels; not one character comes out as a replacement glyph.
        std::u32string seen;
        // Installed only after loading, so that just the three frames below are recorded.
        gfx::detail::set_backend(std::make_unique<glyph_log>(&seen));
        s.run(3);
        // Taken out before the results are looked at and before `seen` ends, because the backend
        // holds a pointer to it.
        gfx::detail::set_backend(nullptr);
        // Without this check, frames that drew no text at all would pass the loop below.
        EXPECT_FALSE(seen.empty()) << r.what;
        for (char32_t c : seen) EXPECT_TRUE(c != 0xFFFD && c >= 32 && c != 127) << r.what << ": U+" << std::hex << unsigned(c);
    }
}

namespace {

// A complete save as the game writes it, holding these credits.
std::string complete_save(double cash) {
    // The folder is only a workshop: the text is read into the return value before the sim and the
    // folder are torn down. Because the game itself writes the file, it holds every key up to the
    // last and counts as complete.
    save_dir d;
    sim s{{.save_dir = d.path}};
    s.g().cash = cash;
    s.create("o_save", 0, 0);
    return save_text(d.path);
}

// As with save_text, a file that cannot be opened reads as empty.
std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// What the folder holds, but for the lock file every launch keeps there: each entry with the
// name of the save it holds, "folder (n entries)", or "other".
std::map<std::string, std::string> folder_holds(const std::string& dir, const std::map<std::string, std::string>& saves) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "drakmoor100.ini.lock") continue;
        // Links are asked about first, because is_directory follows them: a link to a folder would
        // pass as a folder, and a link to a file would be read through to its target.
        if (e.is_symlink()) {
            out[name] = "link";
        } else if (e.is_directory()) {
            // Counts the entries directly inside, from the first to the end iterator, without
            // going deeper.
            out[name] = "folder (" + std::to_string(std::distance(fs::directory_iterator(e.path()), fs::directory_iterator())) +
                        " entries)";
        } else {
            // Files are known by their whole content. One changed byte, or a save cut short, makes
            // the entry "other" and the comparison fails.
            auto it = saves.find(read_all(e.path().string()));
            out[name] = it == saves.end() ? "other" : it->second;
        }
    }
    return out;
}

}  // namespace

TEST(save, each_state_of_the_save_folder_loads_its_progress_and_leaves_its_files) {
    namespace fs = std::filesystem;
    // The three saves differ in nothing but the balance. That is why, after loading any of them or
    // starting from the defaults, setting the balance to 9999 and saving must give exactly the
    // bytes of `fresh`.
    const std::string a = complete_save(4242), b = complete_save(5151), fresh = complete_save(9999);
    const std::map<std::string, std::string> saves = {{a, "A"}, {b, "B"}, {fresh, "new"}};
    const std::string m = "drakmoor100.ini", bak = m + ".bak";
    // A cut at a line boundary reads cleanly but ends before the last key; a cut inside a line
    // (after the balance, inside "killstotal") leaves a line that is not read.
    const std::string cut_at_line = a.substr(0, a.find('\n', a.size() / 2) + 1);
    const std::string cut_in_line = a.substr(0, a.find("killstotal") + 4);
    // The target of the link case, in a folder of its own so that it does not count among the
    // entries of the save folder.
    const std::string victim = temp_dir() + "/victim.txt";
    struct state_case {
        std::string what;
        std::function<void(const std::string& dir)> make;
        double loads;
        std::string says;  // in the log; empty: no word about the save file
        std::map<std::string, std::string> after;
        std::string toast = "-GAME SAVED-";
    };
    auto put = [](const std::string& path, const std::string& text) { write_file(path, text); };
    // The expected folders follow one rule. A sound main file becomes the backup at the next save,
    // replacing an older one: A takes the place of B. A main file that is cut, empty or absent
    // never does: a backup already there stays B, and without one none is made. A folder in the
    // main file's place is left alone with its contents, and the save reports failure. Leftover
    // temporary files are gone after the launch and the save.
    const std::vector<state_case> rows = {
        {"main only", [&](auto& d) { put(d + "/" + m, a); }, 4242, "", {{m, "new"}, {bak, "A"}}},
        {"main and backup", [&](auto& d) { put(d + "/" + m, a), put(d + "/" + bak, b); }, 4242, "",
         {{m, "new"}, {bak, "A"}}},
        {"backup only", [&](auto& d) { put(d + "/" + bak, b); }, 5151, " is missing; reading its backup",
         {{m, "new"}, {bak, "B"}}},
        {"temporary files only",
         [&](auto& d) { put(d + "/" + m + ".tmp", a), put(d + "/" + m + ".tmp-x1y2z3", a.substr(0, 100)); }, 25000,
         "removed the leftover temporary file", {{m, "new"}}},
        {"main cut at a line boundary, complete backup", [&](auto& d) { put(d + "/" + m, cut_at_line), put(d + "/" + bak, b); },
         5151, " is incomplete: it ends before its last key, buyed940; reading its backup", {{m, "new"}, {bak, "B"}}},
        {"main cut at a line boundary, no backup", [&](auto& d) { put(d + "/" + m, cut_at_line); }, 4242,
         " is incomplete: it ends before its last key, buyed940 and has no backup; keeping the", {{m, "new"}}},
        {"main cut inside a line, no backup", [&](auto& d) { put(d + "/" + m, cut_in_line); }, 4242,
         " ends inside a line and has no backup; keeping the", {{m, "new"}}},
        {"empty main, complete backup", [&](auto& d) { put(d + "/" + m, ""), put(d + "/" + bak, b); }, 5151,
         " holds no progress; reading its backup", {{m, "new"}, {bak, "B"}}},
        {"folder in place of the file", [&](auto& d) { put(d + "/" + m + "/keep", "x"); }, 25000,
         " is a folder, not a file and has no backup; starting from the defaults", {{m, "folder (1 entries)"}},
         "-SAVE FAILED-"},
        {"folder in place of the file, complete backup", [&](auto& d) { put(d + "/" + m + "/keep", "x"), put(d + "/" + bak, b); },
         5151, " is a folder, not a file; reading its backup", {{m, "folder (1 entries)"}, {bak, "B"}}, "-SAVE FAILED-"},
        {"link in place of the temporary file",
         [&](auto& d) { put(d + "/" + m, a), put(victim, "victim"), fs::create_symlink(victim, d + "/" + m + ".tmp"); },
         4242, "removed the leftover temporary file", {{m, "new"}, {bak, "A"}}},
    };
    for (const state_case& r : rows) {
        SCOPED_TRACE(r.what);
        save_dir d;
        r.make(d.path);
        // Kept outside the save folder, or it would turn up in the comparison of that folder. It
        // is opened before the launch, since the messages about the file are written while
        // loading.
        const std::string log = temp_dir() + "/drakmoor.log";
        eng::log_open(log);
        {
            sim s{{.save_dir = d.path}};
            // First what was loaded, then a save of 9999 on top of it, so that each row tests the
            // reading and what the next save does to the files found.
            EXPECT_EQ(s.g().cash, r.loads);
            s.g().cash = 9999;
            EXPECT_EQ(static_cast<game::o_save*>(s.create("o_save", 0, 0))->toast, r.toast);
        }
        // Closed before it is read, so that the text is complete.
        eng::log_close();
        const std::string said = read_all(log);
        fs::remove_all(fs::path(log).parent_path());
        if (r.says.empty()) EXPECT_EQ(said.find("save file"), std::string::npos) << said;
        else EXPECT_NE(said.find(r.says), std::string::npos) << said;
        // Compares every entry, so a temporary file left behind fails the row as surely as a wrong
        // save does.
        EXPECT_EQ(folder_holds(d.path, saves), r.after) << said;
    }
    // Writing through the link would have changed this file. Its text is untouched, so the link
    // itself was removed and not followed.
    EXPECT_EQ(read_all(victim), "victim");
    fs::remove_all(fs::path(victim).parent_path());
}

TEST(save, a_second_copy_on_the_same_folder_saves_nothing_and_says_so) {
    namespace fs = std::filesystem;
    save_dir d;
    sim s{{.save_dir = d.path}};  // the first copy, which holds the folder
    // The second copy, the program itself, tries to save every other frame while the first
    // saves as fast as it can.
    std::string script;
    // Frames 1, 3, 5 and so on to 5999: 3000 attempts to save, one script line each.
    for (int f = 1; f < 6000; f += 2) script += std::to_string(f) + " create o_save 0 0\n";
    const std::string script_dir = temp_dir();
    write_file(script_dir + "/saves.script", script);
    // Runs as a process of its own beside the loop below, so the two copies really compete for the
    // folder.
    running_program second({"--headless", "--frames", "6000", "--save-dir", d.path, "--script", script_dir + "/saves.script"});
    int saves = 0;
    std::string last, before_last;
    do {
        // Each save has its own balance, so no two files in a row are the same and the last can be
        // told from the one before it.
        s.g().cash = 1000 + saves++;
        auto* o = static_cast<game::o_save*>(s.create("o_save", 0, 0));
        ASSERT_EQ(o->toast, "-GAME SAVED-");
        // exchange stores the new text in `last` and hands back the old one. After the third save
        // `last` holds 1002 and `before_last` 1001, which are the main file and the backup
        // expected at the end.
        before_last = std::exchange(last, save_text(d.path));
    } while (!second.finished() && saves < 100000);
    // The loop also ends after 100000 saves, so that a second copy that hangs does not keep it
    // going; this call then collects the exit code and the messages.
    program_run p = second.wait();
    fs::remove_all(script_dir);
    EXPECT_EQ(p.code, 0) << p.err;
    // The message must name the process that holds the folder, which is this test program, hence
    // getpid().
    EXPECT_NE(p.err.find("is in use by another copy of the game (process " + std::to_string(getpid()) + "); progress will not be saved"),
              std::string::npos)
        << p.err;
    EXPECT_NE(p.err.find("progress not saved: another copy of the game holds the save folder"), std::string::npos) << p.err;
    // The folder holds the first copy's last save and the one before it as the backup, whole.
    EXPECT_EQ(save_text(d.path), last);
    EXPECT_EQ(read_all(d.file() + ".bak"), before_last);
    for (const auto& e : fs::directory_iterator(d.path))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // Seen from inside: a copy that finds the folder held says so on its screen at each save.
    std::string elsewhere = temp_dir();
    { sim away{{.save_dir = elsewhere}}; }  // this process lets go of the folder
    // A flock lock belongs to the opened file, not to the process, so this program can play the
    // other copy with a handle of its own. Nothing is created here: the lock file is there from
    // the earlier launch.
    int holder = ::open((d.file() + ".lock").c_str(), O_RDWR);
    // LOCK_NB makes a lock still held elsewhere fail at once instead of hanging the test. It also
    // catches a failed open, since flock on -1 fails too.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    {
        sim third{{.save_dir = d.path}};
        third.g().cash = 5;
        EXPECT_EQ(static_cast<game::o_save*>(third.create("o_save", 0, 0))->toast, "-SAVE FAILED-");
        EXPECT_TRUE(game::saving_blocked());
    }
    ::close(holder);
    // The refused save left the folder as it was: the file is still the first copy's last one and
    // not the balance of 5.
    EXPECT_EQ(save_text(d.path), last);
    fs::remove_all(elsewhere);
}

namespace {

// Holds every write of the writing thread at its start until the test lets it go, and counts them.
struct held_writes {
    std::mutex m;
    std::condition_variable cv;
    // Running totals, both guarded by m; `allowed` is not used up. A write goes on once `allowed`
    // has reached its number: after allow(2) the first and second pass, and the third waits until
    // a further allow(1) makes it 3.
    int started = 0, allowed = 0;
    held_writes() {
        // Called on the writing thread at the start of each write. It announces the write first,
        // for until_started, and then waits; waiting gives up the mutex, so the test can get in to
        // call allow.
        eng::set_write_hook([this](const std::string&) {
            std::unique_lock<std::mutex> l(m);
            ++started;
            cv.notify_all();
            cv.wait(l, [&] { return allowed >= started; });
        });
    }
    ~held_writes() {
        // Lets go of any write still held before the hook is taken away. Otherwise, after a failed
        // assertion, the writing thread would stay stuck on a mutex and condition that are about
        // to end.
        allow(1000);
        eng::set_write_hook(nullptr);
    }
    void allow(int n) {
        std::lock_guard<std::mutex> l(m);
        allowed += n;
        cv.notify_all();
    }
    // Returns once the n-th write has begun. From then on its content is fixed, and saves made
    // later must wait their turn.
    void until_started(int n) {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return started >= n; });
    }
};

double saved_cash(const std::string& text) {
    // "h_init = " is nine characters long, so the number starts at + 9, and stod stops at the line
    // end: "h_init = 3000" gives 3000. Without the key the answer is -1, which no balance in these
    // tests equals.
    auto at = text.find("h_init = ");
    return at == std::string::npos ? -1 : std::stod(text.substr(at + 9));
}

// Runs frames until the toast has its word (the write's result came back to the frame).
bool run_until_told(sim& s, const std::vector<eng::instance*>& saves) {
    // Gives up after 5000 frames, each with a pause of a millisecond for the writing thread, so a
    // lost result fails after some seconds instead of hanging. The objects are read in every
    // round: pass only saves that stay in the room until they are told.
    for (int k = 0; k < 5000; ++k) {
        bool all = true;
        for (eng::instance* i : saves) all = all && !static_cast<game::o_save*>(i)->toast.empty();
        if (all) return true;
        s.run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(save, the_write_runs_off_the_frame_with_the_progress_of_its_frame) {
    save_dir d;
    sim s{{.save_dir = d.path}};
    // With this off, create returns at once and a separate thread writes. It is a setting of the
    // whole program and not of this sim, so the test puts it back at its end for the tests that
    // read the file straight after create.
    game::launch().save_waits = false;  // as with a window
    held_writes held;
    s.g().cash = 1000;
    auto* first = s.create("o_save", 0, 0);
    s.g().cash = 2000;  // after the save's creation, in the same frame: not in the file
    held.until_started(1);
    s.run(5);  // frames go on while the write is held
    EXPECT_EQ(static_cast<game::o_save*>(first)->toast, "") << "nothing is said before the write ends";
    EXPECT_FALSE(std::filesystem::exists(d.file()));
    // Two more while the first is in flight: the newer replaces the one still waiting.
    auto* second = s.create("o_save", 0, 0);
    // The second save took its picture at 2000, the third takes one at 3000. While the first is
    // held they compete for the one waiting place.
    s.g().cash = 3000;
    auto* third = s.create("o_save", 0, 0);
    // Two are enough for three saves: the first, and the third, which took the second's place.
    held.allow(2);
    ASSERT_TRUE(run_until_told(s, {first, second, third}));
    // The second is told "saved" as well, although its own content was never written: the newer
    // content that replaced it reached the file.
    for (eng::instance* i : {first, second, third}) EXPECT_EQ(static_cast<game::o_save*>(i)->toast, "-GAME SAVED-");
    EXPECT_EQ(held.started, 2) << "the waiting snapshot was replaced, not written";
    EXPECT_EQ(saved_cash(save_text(d.path)), 3000);
    // The backup is the file written before, 1000. A 2000 here would mean that the replaced
    // content had been written after all.
    EXPECT_EQ(saved_cash(read_all(d.file() + ".bak")), 1000);

    // A game restart reads the file only once the write in flight has ended.
    s.g().cash = 4000;
    s.create("o_save", 0, 0);
    // Two writes were allowed so far, so this third one has begun and is now held, with the file
    // still at 3000.
    held.until_started(3);
    // The release has to come from another thread, because this one is about to block in the
    // restart until the write ends. The 50 milliseconds give the restart time to get there first.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held.allow(1);
    });
    s.rt().game_restart();
    s.run(1);
    later.join();
    // Had the restart read the file without waiting, the balance would be 3000 from the save
    // before.
    EXPECT_EQ(s.g().cash, 4000);
    game::launch().save_waits = true;
}

TEST(save, a_failed_write_off_the_frame_still_says_so_even_after_its_room) {
    save_dir d;
    write_file(d.file(), "[savegame]\nh_init=777\n");
    sim s{{.save_dir = d.path}};
    game::launch().save_waits = false;
    {
        held_writes held;
        // Stays in force until the end of this block, past the wait for the writes, so that each
        // write let go here meets the full disk.
        disk_full full;
        auto* told = s.create("o_save", 0, 0);
        auto* gone = s.create("o_save", 0, 0);
        held.until_started(1);
        gone->destroy();  // its toast leaves, as at a room change, before the write ends
        s.run(1);
        held.allow(2);
        // Only `told` is watched; `gone` was destroyed above and must not be read any more.
        ASSERT_TRUE(run_until_told(s, {told}));
        EXPECT_EQ(static_cast<game::o_save*>(told)->toast, "-SAVE FAILED-");
        // The writes end first, then one frame runs, since results are handed out in a frame. That
        // frame is where the message for the departed toast gets its new object.
        eng::wait_for_writes();
        s.run(1);
    }
    // Both writes failed: the one whose toast was gone is told by a toast of its own.
    int failed = 0;
    // Counts living save objects with the failure text: `told`, and the new one that speaks for
    // `gone`. The destroyed object itself is kept out by alive().
    for (eng::instance* i : s.rt().instances())
        if (i->alive() && i->is_a(eng::oid<game::o_save>()))
            failed += static_cast<game::o_save*>(i)->toast == "-SAVE FAILED-";
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(save_text(d.path), "[savegame]\nh_init=777\n");
    game::launch().save_waits = true;
}
