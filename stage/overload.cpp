/*
 * Runs one blast from start to finish. The start reads the bomb upgrades once and derives the
 * size, the particle look and part of the lifetime from them. Each step then pins the body to the
 * craft, and alarm 0 ends the blast with a second flash.
 */
#include "stage/overload.h"

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/runtime.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

void o_overload::create() {
    if (const o_player* c = craft()) x = c->x, y = c->y;
    static const eng::sound_id sound = eng::assets().sound("fx_overload");
    if (!eng::room_is("room_shop")) play_sound(sound, 5);

    const bool bigboy = g.buyed.at(62, 0).num() == 1, shockwave = g.buyed.at(64, 0).num() == 1,
               zerozero = g.buyed.at(65, 0).num() == 1;
    itemsum = g.buyed.at(62, 0).num() + g.buyed.at(64, 0).num() + g.buyed.at(65, 0).num();

    // The shared blast particles take the look of the best upgrade owned, until the next blast.
    fx_shape look = fx_shape::circle;
    double sx = 1, sy = 0.6;
    // Later tests overwrite earlier ones, so zerozero beats shockwave and shockwave beats bigboy.
    if (bigboy) look = fx_shape::circle, sx = 1, sy = 1;
    if (shockwave) look = fx_shape::sphere, sx = 1.1, sy = 1.2;
    if (zerozero) look = fx_shape::ring, sx = 1.2, sy = 1.2;
    fx_shape_scale(g.prt_overload, look, sx, sy);
    fx_burst(g.prt_overload, g.prt_overload_em, x, y, int(12 + g.overload + itemsum + g.details));

    image_xscale = image_yscale = 10 + itemsum;
    eng::instance_create<o_fx_white>(x, y);
    // The charge is read before the quick bar takes it.
    set_alarm(0, 4 + g.overload + g.bombspeed + itemsum);
}

void o_overload::step() {
    const o_player* c = craft();
    if (!c) return;
    x = c->x, y = c->y;
    // The scale starts at 10 plus itemsum and gains 1 a frame up to 15: two upgrades give 12, 13,
    // 14, 15.
    if (image_xscale < 15) image_xscale += 1, image_yscale += 1;
}

void o_overload::alarm(int n) {
    if (n != 0) return;
    eng::instance_create<o_fx_white>(x, y);
    destroy();
}

}  // namespace game
