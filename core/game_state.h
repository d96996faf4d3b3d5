// Every global of the game, by its own name, in one struct; and the seven content tables.
// The start-up gives each its start value; the lists below also drive the state dump.
#pragma once
#include <string>

#include "core/grid.h"

namespace game {

// Numbers: name and the value a fresh struct holds (the start-up sets them all again).
#define DRAKMOOR_NUMBERS(X)                                                                            \
    /* display and platform */                                                                         \
    X(disw, 960) X(dish, 640) X(tavraster, 9.6) X(achievements, 0) X(zdebug, 0) X(buttonfont, -1)      \
    X(buttonfontcolor, 16777215)                                                                       \
    /* progress and options (saved) */                                                                 \
    X(score, 0) X(died, 0) X(saved, 0) X(hintson, 0) X(drawdmg, 0) X(playerhpmax, 100)                 \
    X(playerlevel, 1) X(playerdmg_init, 9) X(playerdmgmin, 0) X(playerdmgmax, 0) X(skillpoints, 0)     \
    X(critchance, 10) X(playerenergy, 0) X(playerenergymax, 20) X(cash_init, 25000) X(ecore, 20)       \
    X(difficulty, 1) X(items, 0) X(mainguncd_init, 6) X(killstotal, 0) X(powermax_init, 9)             \
    X(powerup_init, 0) X(rocketup_init, 0) X(spread_init, 0) X(bombspeed, 0) X(armor, 0)               \
    X(meleedmg, 1) X(explosivedmg, 2) X(collisiondmg, 1) X(mvol, 1) X(lastdate, 0) X(gvc, 20)          \
    X(gvcr, 0) X(gvc_fb, 0) X(gvc_tw, 0) X(gvc_yt, 0) X(special1, 1) X(special2, 1)                    \
    X(special1active, 1) X(special2active, 1) X(special1subimage, 1) X(special2subimage, 4)            \
    X(chooseshipmax, 5) X(chancepot, 15) X(chance, 11) X(collectrange, 100) X(rocketspeed, 20)         \
    X(droneshotcd, 50) X(cashmin_init, 8) X(cashmax_init, 32) X(worldselect, 0) X(rocketcd, 50)        \
    X(rocketcd_init, 50) X(tutdone1, 0) X(tutdone2, 0) X(tutdone3, 0) X(tutdone4, 0) X(tutdone5, 0)    \
    X(autologin, 1) X(haptics, 0) X(rocketdmg, 0) X(plasmaspeed, 0) X(laserspeed, 0) X(railspeed, 0)   \
    X(world1score, 0) X(world2score, 0) X(world3score, 0) X(world4score, 0) X(world5score, 0)           \
    X(world6score, 0) X(world7score, 0)                                                                \
    /* combat and economy */                                                                           \
    X(playerhp, 100) X(playerdmg, 9) X(foedmg, 6) X(dif_foeshotcd, 55) X(foebulletspeed, 7)            \
    X(cashmin, 8) X(cashmax, 32) X(cash, 25000) X(crit, 0) X(playerdmgnow, 0) X(tavfps, 0)             \
    X(powerup, 0) X(rocketup, 0) X(spread, 0) X(powermax, 9) X(shot1sprite, -1) X(shot2sprite, -1)     \
    /* craft and quick bar */                                                                          \
    X(maingun, 0) X(overload, 2) X(brask_init, 0) X(brask, 0) X(braskmax, 150) X(braskup, 90)          \
    X(repair_init, 1) X(repair, 1) X(repairmulti, 20) X(repaircost, 0) X(special1image, -1)            \
    X(special2image, -1) X(mainguncd, 8) X(chooseship, 0) X(shipsprite, -1) X(changeship, 0)           \
    X(changeside, 0) X(fire, 0) X(playerdown, 0) X(rockets, 0) X(shiplr, 0) X(shotsx2count, 0)         \
    /* stage counters and combo */                                                                     \
    X(kills, 0) X(coinscollected, 0) X(reflect, 0) X(score_bulletdollar, 0) X(startscore, 0)           \
    X(bossdown, 0) X(boss2left, 0) X(boss2right, 0) X(kombo, 0) X(kombosum, 0) X(kombocd, 60)          \
    X(kombocdmax, 60) X(kombomax, 0) X(kombototal, 0)                                                  \
    /* flow, menus and sound */                                                                        \
    X(stop, 1) X(resume, 0) X(menunow, 0) X(details, 1) X(levelup, 0) X(worldmax, 7) X(menuheight, 0)  \
    X(menuselect, 0) X(cancelbox, 1) X(tutcount, 0) X(audio, -1) X(audioplayed, 0) X(moptions, 2)      \
    X(mcoinback, 40) X(datetime, 0) X(clouds, 1) X(schleuseoffen, 0)                                  \
    /* particle system, types and emitters */                                                          \
    X(tavsystem, -1) X(prt_portal, -1) X(prt_portal_em, -1) X(zprt_playerblue, -1)                     \
    X(zprt_playerblue_em, -1) X(zprt_antrieb, -1) X(zprt_antrieb_em, -1) X(prt_foeantrieb, -1)         \
    X(prt_foeantrieb_em, -1) X(zprt_laser, -1) X(zprt_laser_em, -1) X(zprt_screenfx1, -1)              \
    X(zprt_screenfx1_em, -1) X(zprt_rocket, -1) X(zprt_rocket_em, -1) X(prt_smoke, -1)                 \
    X(prt_smoke_em, -1) X(prt_overload, -1) X(prt_overload_em, -1)

// Texts.
#define DRAKMOOR_TEXTS(X) \
    X(special1name, "BRASK") X(special2name, "REPAIR") X(url_more, "") X(url_rate, "")

#define DRAKMOOR_TABLES(X) \
    X(buyed, 100, 11) X(stagesystem, 9, 10) X(stagesys2, 8, 4) X(skillsystem, 6, 4) X(colonize, 8, 3) \
    X(achy, 21, 2) X(board, 10, 1) X(genrandom, 6, 4)

struct game_state {
#define DRAKMOOR_NUM_FIELD(name, def) double name = def;
    DRAKMOOR_NUMBERS(DRAKMOOR_NUM_FIELD)
#undef DRAKMOOR_NUM_FIELD
#define DRAKMOOR_TEXT_FIELD(name, def) std::string name = def;
    DRAKMOOR_TEXTS(DRAKMOOR_TEXT_FIELD)
#undef DRAKMOOR_TEXT_FIELD
#define DRAKMOOR_TABLE_FIELD(name, rows, cols) grid name{#name, rows, cols};
    DRAKMOOR_TABLES(DRAKMOOR_TABLE_FIELD)
#undef DRAKMOOR_TABLE_FIELD

    // By name, for scripts, tests and the state dump; null when there is no such global.
    double* number(std::string_view name);
    std::string* text(std::string_view name);
    grid* table(std::string_view name);
};

// The game's globals.
inline game_state g;

// The current world: column 0 of row 0 of the campaign table.
inline double current_world() { return g.stagesystem.at(0, 0).num(); }

}  // namespace game
