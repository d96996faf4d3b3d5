#include "core/starter.h"

#include "core/game_state.h"
#include "core/save.h"
#include "core/tables.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/ini.h"
#include "engine/runtime.h"
#include "engine/settings.h"

namespace game {

launch_settings& launch() {
    static launch_settings l;
    return l;
}

namespace {
const char* platform_key() { return eng::platform_name(eng::platform_type()); }
}  // namespace

void o_starter::create() {
    // 1. The display and the layout unit.
    g.disw = eng::display_width();
    g.dish = eng::display_height();
    g.tavraster = g.disw / 100;

    // 2. First fresh values.
    g.zdebug = launch().zdebug;
    g.audio = eng::assets().sound("m_melo1_loop");
    g.moptions = 2;
    g.mcoinback = 40;
    g.cancelbox = 1;
    g.audioplayed = 0;
    g.tutcount = 0;
    eng::platform p = eng::platform_type();
    g.achievements = (p == eng::platform::ios || p == eng::platform::android) ? 1 : 0;
    g.datetime = eng::date_current_datetime();
    g.shotsx2count = 0;
    g.crit = 0;
    g.tavfps = 0;

    // 3. Links for this platform.
    g.url_more = eng::setting_text(std::string("link.more.") + platform_key());
    g.url_rate = eng::setting_text(std::string("link.store.") + platform_key());

    // 4. The single saved values.
    {
        eng::ini_file f;
        open_save_for_reading(f);
        read_single_values(f);
        f.close();
    }
    // A launch's first stage start must not wipe the saved total: the stage base starts at it.
    g.startscore = g.score;

    // 5. Second fresh values, from what was read.
    g.playerhp = g.playerhpmax;
    g.playerdmg = g.playerdmg_init;
    g.powerup = g.powerup_init;
    g.rocketup = g.rocketup_init;
    g.spread = g.spread_init;
    g.foedmg = 5 + g.difficulty;
    g.dif_foeshotcd = 60 - 5 * g.difficulty;
    g.foebulletspeed = 6 + g.difficulty;
    g.cashmin = g.cashmin_init;
    g.cashmax = g.cashmax_init;
    g.cash = g.cash_init;
    g.powermax = g.powermax_init;
    g.mainguncd = 8;
    g.chooseship = 0;
    g.buttonfont = eng::assets().font("fnt_button");
    g.buttonfontcolor = eng::c_white;
    g.special1image = eng::assets().sprite("sp_items");
    g.special2image = g.special1image;
    g.shipsprite = eng::assets().sprite("sp_ship0");
    g.shot1sprite = eng::assets().sprite("sp_shot_rail");
    g.shot2sprite = eng::assets().sprite("sp_shot_plasma");

    // 6. On the desktop the GUI layer is the 960 x 640 window.
    if (p == eng::platform::windows) eng::rt().set_gui_size(960, 640);
    else eng::rt().set_gui_size(int(g.disw), int(g.dish));

    // 7. The game draws straight to the display: nothing to switch off here.

    // 8. The content tables, with their saved cells.
    {
        eng::ini_file f;
        open_save_for_reading(f);
        build_tables(&f);
        f.close();
    }
    // The wing slots were rebuilt from the owned wings; the highest wing type follows them.
    int owned = 0;
    for (int r = 21; r <= 25; ++r) owned += g.buyed.at(r, 0).num() >= 1;
    if (g.chooseshipmax < 5 + owned) g.chooseshipmax = 5 + owned;

    // 9. The particle system and its types.
    create_particle_types();

    // 10. On to the next room (or, once, to the room the program was asked to start in).
    if (!launch().start_room.empty()) {
        eng::room_goto(launch().start_room);
        launch().start_room.clear();
    } else {
        eng::room_goto_next();
    }
}

}  // namespace game
