// The craft, its projectiles, its drones, the screen bomb and the notices.
#include "stage/drones.h"
#include "stage/notices.h"
#include "stage/overload.h"
#include "stage/player.h"
#include "stage/shots.h"

namespace game {

void register_craft(eng::registry& r) {
    r.add<o_player>("o_player");
    r.add<o_wing1>("o_wing1");
    r.add<o_wing2>("o_wing2");

    r.add<o_shot>("o_shot");
    r.add<o_shotd>("o_shotd");
    r.add<o_droneshot1>("o_droneshot1");
    r.add<o_shots>("o_shots");
    r.add<o_shots2>("o_shots2");
    r.add<o_shots2b>("o_shots2b");
    r.add<o_shots12b>("o_shots12b");
    r.add<o_shots1s2>("o_shots1s2");
    r.add<o_shots2bx>("o_shots2bx");
    r.add<o_shotsx1>("o_shotsx1");
    r.add<o_shotsx2>("o_shotsx2");
    r.add<o_shot2>("o_shot2");
    r.add<o_shot22>("o_shot22");
    r.add<o_shot23>("o_shot23");
    r.add<o_shot23bx>("o_shot23bx");
    r.add<o_shot2b>("o_shot2b");
    r.add<o_shot22b>("o_shot22b");
    r.add<o_rocket2>("o_rocket2");
    r.add<o_laser>("o_laser");
    r.add<o_mfeuer>("o_mfeuer");
    r.add<o_mfeuerback>("o_mfeuerback");

    r.add<o_drone>("o_drone");
    r.add<o_pdefdrone>("o_pdefdrone");
    r.add<o_overload>("o_overload");

    r.add<o_draw_exp>("o_draw_exp");
    r.add<o_draw_power2>("o_draw_power2");
    r.add<o_draw_newgun>("o_draw_newgun");
    r.add<o_draw_rocket>("o_draw_rocket");
    r.add<o_draw_overload>("o_draw_overload");
    r.add<o_draw_hp>("o_draw_hp");
    r.add<o_draw_installed>("o_draw_installed");
    r.add<o_draw_braskmode>("o_draw_braskmode");
    r.add<o_xdraw_levelup>("o_xdraw_levelup");
    r.add<o_draw_power>("o_draw_power");
    r.add<o_draw_bonusstage>("o_draw_bonusstage");
    r.add<o_draw_damage>("o_draw_damage");
    r.add<o_draw_dmg2>("o_draw_dmg2");

    // Made or looked for by the craft, built elsewhere: the repair dialog, the fader to the
    // world select and the bonus-stage marker.
    r.declare("o_playerdown");
    r.declare("o_rc_stageselect");
    r.declare("o_bonusstage_anker");
}

}  // namespace game
