/*
 * Fills the content tables held in g from three sources: constants in the code, per-platform
 * settings, and the few cells a save carries. Each builder clears its own table and writes it
 * anew. Saved values go through the saved_ readers, which swap a missing or out-of-range value for
 * a default, so later code can use the cells as flags and indexes. Store items come from k_items,
 * which also decides what counts as an item row. The sprite helpers at the end translate between
 * wing types, wing sprites and whole-craft sprites, and the wing slot record is built with them.
 */
#include "core/tables.h"

#include <cmath>
#include <string>

#include "core/game_state.h"
#include "core/save.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/ini.h"
#include "engine/runtime.h"
#include "engine/settings.h"

namespace game {

namespace {

// One store item. Apart from row, which picks the row of buyed, the fields are copied to columns 1
// to 9 of that row in this order, the icon as a sprite number. The owned count in column 0 is not
// here, since it comes from the save.
struct item_row {
    int row;
    const char* type;
    const char* title;
    const char* des;
    int level;
    int price;
    int limit;
    const char* icon;
    int offset;
    int frame;
};

// Row numbers are part of the save keys, so renumbering an item detaches it from what players own.
// Rows 1, 20, 30 and 40 must stay free, because build_buyed keeps other records there. Rows 21 to
// 25 must stay in step with wing types 6 to 10, as the slot rebuild computes the type from the
// row.
const item_row k_items[] = {
    {11, "ARMOR", "LIGHT ARMOR", "+12% Damage Mitigation#Advanced Hull Material#Permanent Upgrade", 1, 7498, 1, "sp_ship0", 30, 0},
    {12, "MELEE", "F-SAW 1X", "+20% Melee Damage#Normal and Brask Mode#Permanent Upgrade", 2, 8950, 1, "sp_icons_melee", 60, 0},
    {13, "ARMOR", "BRASK BOTTOM", "Wing Formation C#+20% Armor#Permanent Upgrade", 2, 15850, 1, "sp_ship0", 30, 0},
    {14, "ARMOR", "CARBON HULL", "+23% Damage Mitigation#Secondary Hull#Permanent Upgrade", 3, 28900, 1, "sp_ship0", 30, 2},
    {15, "MELEE", "BRASK ARROW", "+40% Brask Damage#Brask Mode only#Permanent Upgrade", 4, 39600, 1, "sp_icons_melee", 60, 0},
    {16, "MELEE", "SHOCK RAZOR", "+40% Melee Damage#Normal and Brask Mode#Permanent Upgrade", 5, 54600, 1, "sp_icons_melee", 60, 0},
    {17, "ARMOR", "HEAVY ARMOR", "+35% Damage Mitigation#Brask Hull#Permanent Upgrade", 6, 86200, 1, "sp_ship0", 30, 3},
    {18, "MELEE", "LASER FACE", "+60% Melee Damage#Normal and Brask Mode#Permanent Upgrade", 7, 124600, 1, "sp_icons_melee", 60, 3},
    {19, "ARMOR", "DRAKMOOR", "+48% Damage Mitigation#Drakmoor Armor#Permanent Upgrade", 5, 278000, 1, "sp_ship0", 30, 1},
    {21, "VIDOV", "Sky Tank", "S1 Heavy Block#New Wing Type#Permanent Upgrade", 1, 6200, 1, "sp_ship6", 30, 0},
    {22, "VIDOV", "Alien Fighter", "HT Loader#New Wing Type#Permanent Upgrade", 2, 9800, 1, "sp_ship7", 30, 0},
    {23, "VIDOV", "ERX Prototype", "Evasion-R#New Wing Type#Permanent Upgrade", 3, 16200, 1, "sp_ship8", 30, 0},
    {24, "VIDOV", "Enemy Wing", "X-R 8000#New Wing Type#Permanent Upgrade", 4, 32400, 1, "sp_ship9", 30, 0},
    {25, "VIDOV", "Mod Carrier", "Dozid Prototype#New Wing Type#Permanent Upgrade", 5, 48900, 1, "sp_ship10", 30, 0},
    {31, "DRONES", "Scout Drone", "FL 3000#New Drone Pet#Permanent Upgrade", 1, 8900, 1, "sp_drones", 60, 0},
    {32, "DRONES", "Reflector R-1", "Defense Drone#New Drone Pet#Permanent Upgrade", 2, 38900, 1, "sp_drones", 60, 1},
    {33, "DRONES", "W.A.R FF-1", "Attack Drone#New Drone Pet#Permanent Upgrade", 3, 52100, 1, "sp_drones", 60, 2},
    {34, "DRONES", "Flanker PF-27", "Rocket Drone#New Drone Pet#Permanent Upgrade", 4, 68200, 1, "sp_drones", 60, 3},
    {35, "DRONES", "P-B.O.T", "Medium Plasma Bot#New Drone Pet#Permanent Upgrade", 5, 73800, 1, "sp_drones", 60, 4},
    {36, "DRONES", "WP-X Hunter", "Weapon Platform#New Drone Pet#Permanent Upgrade", 6, 86100, 1, "sp_drones", 60, 5},
    {37, "DRONES", "3rd Eye", "Defense Orb#New Drone Pet#Permanent Upgrade", 7, 116500, 1, "sp_drones", 60, 6},
    {38, "DRONES", "X-Kill", "Rapid fire Bot#New Drone Pet#Permanent Upgrade", 9, 152800, 1, "sp_drones", 60, 7},
    {39, "DRONES", "Heavy Bird", "Weapon Platform#New Drone Pet#Permanent Upgrade", 11, 298000, 1, "sp_drones", 60, 8},
    {41, "FIREMODES", "Cooler-M V1", "+Firerate#RailGun Lvl 1 Upgrade#Permanent Upgrade", 1, 12300, 1, "sp_icons_rail", 60, 0},
    {42, "FIREMODES", "Hot-P", "+Penetration Rating#PlasmaGun Lvl. 1 Upgrade#Permanent Upgrade", 2, 18600, 1, "sp_icons_plasma", 60, 0},
    {43, "FIREMODES", "F12 Lense", "+Damage#Laser Gun Lvl. 1 Upgrade#Permanent Upgrade", 3, 24200, 1, "sp_icons_laser", 60, 0},
    {44, "FIREMODES", "Cryo R-12", "++Firerate#RailGun Lvl. 2 Upgrade#Permanent Upgrade", 4, 48200, 1, "sp_icons_rail", 60, 1},
    {45, "FIREMODES", "C-Head X2", "++Penetration Rating#PlasmaGun Lvl. 2 Upgrade#Permanent Upgrade", 5, 57900, 1, "sp_icons_plasma", 60, 1},
    {46, "FIREMODES", "Focus Repeater", "++Damage#Laser Lvl. 2 Upgrade#Permanent Upgrade", 6, 91200, 1, "sp_icons_laser", 60, 1},
    {47, "FIREMODES", "Nordic Tower", "+++Firerate#RailGun Lvl. 3 Upgrade#Permanent Upgrade", 7, 128200, 1, "sp_icons_rail", 60, 2},
    {48, "FIREMODES", "Zero Generator", "+++Penetration Rating#PlasmaGun Lvl. 3 Upgrade#Permanent Upgrade", 8, 148700, 1, "sp_icons_plasma", 60, 2},
    {49, "FIREMODES", "Hyperbeam", "+++Damage#Laser Lvl. 3 Upgrade#Permanent Upgrade", 8, 171300, 1, "sp_icons_laser", 60, 2},
    {51, "LAUNCHER", "HS-R 100", "Starter Package#Lvl 1 unlimited#Permanent Upgrade", 1, 9200, 1, "sp_icons_launcher", 60, 0},
    {52, "MISSLES", "Injection Engine", "+Rocket Speed#Lvl 2 unlimited#Permanent Upgrade", 2, 12100, 1, "sp_icons_engine", 60, 0},
    {53, "LAUNCHER", "D12-LAUNCHER", "Double Rockets#Lvl 3 unlimited#Permanent Upgrade", 3, 26500, 1, "sp_icons_launcher", 60, 1},
    {54, "MISSLES", "10L Afterburner", "++Rocket Speed#Lvl 4 unlimited#Permanent Upgrade", 4, 78300, 1, "sp_icons_engine", 60, 0},
    {55, "LAUNCHER", "Q4-BATTERY", "4x Rocket Platform#Lvl 5 unlimited#Permanent Upgrade", 5, 139250, 1, "sp_icons_launcher", 60, 2},
    {61, "BOMB", "Basic Suspension", "Starter Package#1x QuickBar Bomb Basic#Permanent Upgrade", 2, 17800, 1, "sp_icons_bomb", 60, 0},
    {62, "BOMB", "BigBoy", "+25% Damage#BB100 Bombs#Permanent Upgrade", 4, 42800, 1, "sp_icons_bomb", 60, 1},
    {63, "BOMB", "Double-D", "Starter Package#2x QuickBar Bomb Basic#Permanent Upgrade", 5, 62700, 1, "sp_icons_bomb", 60, 2},
    {64, "BOMB", "Shockwave 2K", "+25%Dmg +Range#New Bomb Type#Permanent Upgrade", 7, 118200, 1, "sp_icons_bomb", 60, 3},
    {65, "BOMB", "Zero Zero", "++50% Damage#New Bomb Type#Permanent Upgrade", 10, 236800, 1, "sp_icons_bomb", 60, 4},
    {91, "ITEMS", "Screen Bomb", "QuickBar Item#1xBomb#Consumable", 1, 2980, 99, "sp_items", 60, 5},
    {92, "ITEMS", "Quick Repair", "QuickBar Slot 2Item#1xRepair + MaxHP#Consumable", 1, 4640, 99, "sp_items", 60, 4},
    {93, "ITEMS", "BraskMode", "QuickBar Item#1xBraskMode#Consumable", 1, 7860, 99, "sp_items", 60, 1},
    {94, "ITEMS", "Pilot Training", "Experience Points#1x 5 EXP#Consumable", 1, 8520, 99, "sp_items", 60, 6},
};

// Cells hold a number or a text, so a sprite id is stored as a double.
double sprite_num(const char* name) { return double(eng::assets().sprite(name)); }

// The result is a segment of the setting names for leaderboards and achievements, so each word
// must match the settings. A platform outside the switch counts as desktop.
const char* platform_key() {
    switch (eng::platform_type()) {
        case eng::platform::ios: return "ios";
        case eng::platform::android: return "android";
        case eng::platform::windows: return "desktop";
        case eng::platform::winphone: return "winphone";
    }
    return "desktop";
}

// Reads a saved number: a whole number in [lo, hi] or the default.
double saved_whole(const eng::ini_file* f, const std::string& key, double def, double lo, double hi) {
    if (!f) return def;
    double v = f->read_real(save_section, key, def);
    // A bad value is replaced, not clamped: with the range 1 to 3 and default 1, a saved 7 gives 1
    // and so does 2.5.
    if (!std::isfinite(v) || v != std::floor(v) || v < lo || v > hi) return def;
    return v;
}

// Same rule as saved_whole, except that fractions are kept.
double saved_real(const eng::ini_file* f, const std::string& key, double def, double lo, double hi) {
    if (!f) return def;
    double v = f->read_real(save_section, key, def);
    if (!std::isfinite(v) || v < lo || v > hi) return def;
    return v;
}

std::string saved_rank(const eng::ini_file* f, const std::string& key) {
    if (!f) return "";
    std::string s = f->read_string(save_section, key, "");
    // The comparison is exact, so a lower-case letter or a longer text is not accepted as a rank.
    static const char* ranks[] = {"", "E", "D", "C", "B", "A", "S"};
    for (const char* r : ranks)
        if (s == r) return s;
    return "";
}

// The digits are joined without a separator: row 11, column 0 of buyed is buyed110. Keys stay
// distinct only while columns have a single digit, since row 1, column 10 would give the same
// text.
std::string cell_key(const char* table, int row, int col) {
    return std::string(table) + std::to_string(row) + std::to_string(col);
}

// Each of the 8 by 3 cells is a flag: anything but a saved 0 or 1 reads as 0.
void build_colonize(const eng::ini_file* f) {
    g.colonize.clear();
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 3; ++b) g.colonize.at(w, b) = saved_whole(f, cell_key("colonize", w, b), 0, 0, 1);
}

void build_board() {
    g.board.clear();
    // The setting names run from leaderboard.android.0 to leaderboard.android.9 on Android, and
    // likewise for the other platform words.
    for (int r = 0; r < 10; ++r)
        g.board.at(r, 0) = eng::setting_text(std::string("leaderboard.") + platform_key() + "." + std::to_string(r), "");
}

void build_achy() {
    g.achy.clear();
    // Rows start at 1. Column 0 restarts at 0 on each build, as it is not read from the save;
    // column 1 holds the text that is posted to the game service, as boss 1 does with row 5.
    for (int r = 1; r <= 20; ++r) {
        g.achy.at(r, 0) = 0.0;
        g.achy.at(r, 1) = eng::setting_text(std::string("achievement.") + platform_key() + "." + std::to_string(r), "");
    }
}

void build_stagesys2() {
    g.stagesys2.clear();
    // Each world takes a block of four numbers and uses three: world 1 gives 8, 9, 10, world 2
    // gives 12, 13, 14, and world 7 ends at 34.
    for (int w = 1; w <= 7; ++w)
        for (int s = 1; s <= 3; ++s) g.stagesys2.at(w, s) = double(4 * w + 3 + s);
}

void build_stagesystem(const eng::ini_file* f) {
    g.stagesystem.clear();
    // Row 0: the current world, then cells no rule uses.
    g.stagesystem.at(0, 0) = saved_whole(f, "stagesystem00", 1, 0, 7);
    for (int c = 1; c <= 6; ++c) g.stagesystem.at(0, c) = saved_real(f, cell_key("stagesystem", 0, c), 0, -1e15, 1e15);
    for (int c = 7; c <= 9; ++c) g.stagesystem.at(0, c) = saved_rank(f, cell_key("stagesystem", 0, c));
    // One row per world. For stage s, column s holds the score and column s + 3 the cleared flag,
    // which is how record_final_clear writes them; columns 7 to 9 hold ranks.
    for (int w = 1; w <= 7; ++w) {
        // The 1 to 3 limit matters because this value is used as a column index. A 4 would make
        // the score land on the flag of stage 1.
        g.stagesystem.at(w, 0) = saved_whole(f, cell_key("stagesystem", w, 0), 1, 1, 3);
        for (int c = 1; c <= 3; ++c) g.stagesystem.at(w, c) = saved_real(f, cell_key("stagesystem", w, c), 0, -1e15, 1e15);
        for (int c = 4; c <= 6; ++c) g.stagesystem.at(w, c) = saved_whole(f, cell_key("stagesystem", w, c), 0, 0, 1);
        for (int c = 7; c <= 9; ++c) g.stagesystem.at(w, c) = saved_rank(f, cell_key("stagesystem", w, c));
    }
    g.stagesystem.at(8, 0) = saved_real(f, "stagesystem80", 1, -1e15, 1e15);
    g.stagesystem.at(8, 1) = saved_real(f, "stagesystem81", 0, -1e15, 1e15);
}

void build_skillsystem(const eng::ini_file* f) {
    // The position ties a name to its saved level, so reordering this list would hand the levels
    // to other skills.
    static const char* names[] = {"ARMOR", "MISSLES", "BOMBS", "RAILGUN", "PLASMA", "LASER"};
    g.skillsystem.clear();
    for (int r = 0; r < 6; ++r) {
        g.skillsystem.at(r, 0) = saved_whole(f, cell_key("skillsystem", r, 0), 0, 0, 10);
        g.skillsystem.at(r, 1) = names[r];
    }
}

void build_buyed(const eng::ini_file* f) {
    g.buyed.clear();
    // Only column 0 depends on the save. Prices, texts and limits come from k_items on each build,
    // so a change there also reaches players with an existing save.
    for (const item_row& it : k_items) {
        int r = it.row;
        // The item's limit is the upper bound. For row 91, with limit 99, a saved 99 is kept,
        // while 100 falls back to 0.
        g.buyed.at(r, 0) = saved_whole(f, cell_key("buyed", r, 0), 0, 0, it.limit);
        g.buyed.at(r, 1) = it.type;
        g.buyed.at(r, 2) = it.title;
        g.buyed.at(r, 3) = it.des;
        g.buyed.at(r, 4) = it.level;
        g.buyed.at(r, 5) = it.price;
        g.buyed.at(r, 6) = it.limit;
        g.buyed.at(r, 7) = sprite_num(it.icon);
        g.buyed.at(r, 8) = it.offset;
        g.buyed.at(r, 9) = it.frame;
        g.buyed.at(r, 10) = 1.0;
    }
    // Row 1: the store page.
    g.buyed.at(1, 0) = 1.0;

    // Row 20: the wing slots. Only column 0 is in the file, so the slots are rebuilt from the
    // wings owned: each owned wing, in store order, takes the next slot and its sprite.
    for (int j = 0; j < 5; ++j) {
        // Columns 0 to 4 are the slots' flags and columns 5 to 9 their sprites. Before any owned
        // wing is placed, the sprites are those of wing types 5 to 9.
        g.buyed.at(20, j) = 0.0;
        g.buyed.at(20, 5 + j) = wing_sprite(5 + j);
    }
    int slot = 0;
    // Needs the owned counts set by the item loop above. With rows 22 and 24 owned, slots 0 and 1
    // are flagged and columns 5 and 6 get wing types 7 and 9. Five rows can fill at most five
    // slots, so the index stays within the record.
    for (int r = 21; r <= 25; ++r) {
        if (g.buyed.at(r, 0).num() < 1) continue;
        g.buyed.at(20, slot) = 1.0;
        g.buyed.at(20, 5 + slot) = wing_sprite(6 + (r - 21));
        ++slot;
    }
    // The saved flag can switch slot 0 on even when no wing is owned; its sprite is then still
    // that of wing type 5.
    if (saved_whole(f, "buyed200", 0, 0, 1) == 1) g.buyed.at(20, 0) = 1.0;

    // Row 30: the drone in use.
    double drone = saved_whole(f, "buyed300", 0, 0, 9);
    // Both columns start from the one saved number, a whole number from 0 to 9.
    g.buyed.at(30, 0) = drone;
    g.buyed.at(30, 1) = drone;

    // Row 40: the shot sprites; column 0 is kept for the file only.
    g.buyed.at(40, 0) = saved_real(f, "buyed400", 0, -1e15, 1e15);
    // Looked up by name on each build, so the number is right even if sprite ids differ between
    // runs.
    g.buyed.at(40, 1) = sprite_num("sp_shot_rail");
    g.buyed.at(40, 2) = sprite_num("sp_shot_plasma");
}

}  // namespace

// The name is composed from the number: type 6 gives sp_ship6, the icon of store row 21.
double ship_sprite(int wing_type) { return sprite_num(("sp_ship" + std::to_string(wing_type)).c_str()); }
double wing_sprite(int wing_type) { return sprite_num(("sp_wing" + std::to_string(wing_type)).c_str()); }

double ship_for_wing(double sprite) {
    // Tries types 0 to 11 and takes the first match. Exact comparison of doubles works here, as
    // both sides are whole ids produced by the same lookup.
    for (int t = 0; t <= 11; ++t)
        if (sprite == wing_sprite(t)) return ship_sprite(t);
    return sprite;
}

// Searches k_items, so the special rows 1, 20, 30 and 40 give false although they hold data.
bool is_item_row(int row) {
    for (const item_row& it : k_items)
        if (it.row == row) return true;
    return false;
}

// Calling it again throws away what was changed in these tables since the last build and takes the
// saved cells from the file once more.
void build_tables(const eng::ini_file* f) {
    build_colonize(f);
    build_board();
    build_achy();
    build_stagesys2();
    build_stagesystem(f);
    build_skillsystem(f);
    build_buyed(f);
}

}  // namespace game
