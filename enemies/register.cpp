// The enemies and their projectiles.
#include "core/game.h"
#include "enemies/bosses.h"
#include "enemies/gunships.h"
#include "enemies/hazards.h"
#include "enemies/light.h"
#include "enemies/miniboss.h"
#include "enemies/multipart.h"
#include "enemies/patrol.h"
#include "enemies/projectiles.h"
#include "enemies/strike.h"
#include "enemies/template.h"

namespace game {

// Enters each type under a string spelled exactly like the type. Only concrete types appear:
// enemy_bullet, enemy_beam and volley_craft have a pure virtual method, so they cannot be
// instantiated and get no entry.
void register_enemies(eng::registry& r) {
    r.add<o_foe_remover>("o_foe_remover");

    // o_foe_flederalien launches this type by object id on its attack timer, so the entry serves a
    // fired object as well as a placed enemy.
    r.add<o_foespider>("o_foespider");
    r.add<o_foemine>("o_foemine");
    r.add<o_rotadrone>("o_rotadrone");
    r.add<o_foe_drone>("o_foe_drone");
    r.add<o_foe_fish>("o_foe_fish");
    r.add<o_foe_alien_2>("o_foe_alien_2");

    // These five share the code of enemy_bullet and differ only in what kind() returns. The beams
    // below are built the same way on enemy_beam.
    r.add<o_foeshot_red1>("o_foeshot_red1");
    r.add<o_foeshot_fast>("o_foeshot_fast");
    r.add<o_foeshot_gerade>("o_foeshot_gerade");
    r.add<o_foeshot_redmini>("o_foeshot_redmini");
    r.add<o_foeshot_redfront>("o_foeshot_redfront");
    r.add<o_foerocket>("o_foerocket");
    r.add<o_fb_mine>("o_fb_mine");
    r.add<o_foelaserbig>("o_foelaserbig");
    r.add<o_boss5laser>("o_boss5laser");
    r.add<o_boss3laser>("o_boss3laser");
    r.add<o_foebosslaser_7>("o_foebosslaser_7");
    // o_foe_craft_3 casts what it fires under this id to enemy_beam with an unchecked static_cast
    // in order to set maker, so the type entered here must stay derived from enemy_beam.
    r.add<o_foelasersmall>("o_foelasersmall");

    r.add<o_foe_craft_1>("o_foe_craft_1");
    r.add<o_foe_flederalien>("o_foe_flederalien");
    r.add<o_foe_flederice>("o_foe_flederice");
    r.add<o_foe_craft_2>("o_foe_craft_2");
    r.add<o_foe_craft_2b>("o_foe_craft_2b");
    // This type has no behaviour of its own. Its entry is still needed, because
    // o_foe_craft_2b::create reads its sprite from here in worlds up to 3.
    r.add<o_foecraftx1>("o_foecraftx1");
    r.add<o_foe_craft_3>("o_foe_craft_3");
    r.add<o_foe_craft_4>("o_foe_craft_4");
    r.add<o_foe_craft_5>("o_foe_craft_5");

    r.add<o_foe_miner_1b>("o_foe_miner_1b");
    r.add<o_foe_alien_2b>("o_foe_alien_2b");
    r.add<o_foe_spiderface_3b>("o_foe_spiderface_3b");
    r.add<o_foe_max7>("o_foe_max7");
    r.add<o_foe_laser3b>("o_foe_laser3b");
    r.add<o_foe_wface_4b>("o_foe_wface_4b");
    r.add<o_foe_bomber4>("o_foe_bomber4");
    r.add<o_foe_dronecom>("o_foe_dronecom");

    r.add<o_foe_carrier_3>("o_foe_carrier_3");
    r.add<o_foe_astroids>("o_foe_astroids");
    r.add<o_foe_ice>("o_foe_ice");
    r.add<o_uboot>("o_uboot");
    r.add<o_plane>("o_plane");
    r.add<o_ubootdown>("o_ubootdown");
    r.add<o_ubootdown_left>("o_ubootdown_left");
    r.add<o_planedown>("o_planedown");
    r.add<o_planedown_left>("o_planedown_left");

    r.add<o_foe_craftboss_5>("o_foe_craftboss_5");
    r.add<o_foe_upsat_2m>("o_foe_upsat_2m");

    // The beams' firers and the orbit drones' commander come with the gunships, strike craft
    // and bosses; their beams and drones find them by name until then.
    for (const char* name : {"o_foe_laser3b", "o_foe_craft_3", "o_foe_dronecom", "o_boss3", "o_boss5", "o_boss7"})
        r.declare(name);

    r.add<o_boss1>("o_boss1");
    // The loop above has already declared this name, as well as o_boss5 and o_boss7. Here they
    // receive their types.
    r.add<o_boss3>("o_boss3");
    r.add<o_boss4>("o_boss4");
    r.add<o_boss5>("o_boss5");
    r.add<o_boss7>("o_boss7");
    r.add<o_boss2>("o_boss2");
    r.add<o_boss2head>("o_boss2head");
    r.add<o_boss2arm1>("o_boss2arm1");
    r.add<o_boss2arm2>("o_boss2arm2");
    r.add<o_boss6_body>("o_boss6_body");
    r.add<o_boss6_head>("o_boss6_head");
    r.add<o_boss6_arm1>("o_boss6_arm1");
    r.add<o_boss6_arm2>("o_boss6_arm2");
    r.add<o_bossmaskdown>("o_bossmaskdown");
    r.add<o_randomstage>("o_randomstage");
}

}  // namespace game
