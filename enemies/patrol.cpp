#include "enemies/patrol.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/named_type.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr named_type asteroid_kind{"o_foe_astroids"};

// The spawn tiers, four kinds each, of rising strength: light drones, then fighters, heavier
// strike craft, and gunships. Tier 1's first and fourth kinds are the same.
constexpr const char* tiers[4][4] = {
    {"o_foemine", "o_foe_drone", "o_foe_fish", "o_foemine"},
    {"o_foe_alien_2", "o_foe_craft_1", "o_foespider", "o_foe_craft_2"},
    {"o_foe_craft_2b", "o_foe_craft_4", "o_foe_craft_3", "o_foe_flederalien"},
    {"o_foe_miner_1b", "o_foe_alien_2b", "o_foe_craft_5", "o_foe_max7"},
};

}  // namespace

void o_randomstage::create() {
    g.genrandom.clear();
    for (int t = 0; t < 4; ++t)
        for (int e = 0; e < 4; ++e) g.genrandom.at(t + 1, e) = tiers[t][e];
    g.genrandom.at(5, 0) = "o_target";

    const eng::registry& r = eng::rt().objects();
    for (auto& row : kinds) row.fill(eng::no_object);
    for (int t = 1; t <= 5; ++t)
        for (int e = 0; e < 4; ++e)
            if (g.genrandom.at(t, e).is_text()) kinds[std::size_t(t)][std::size_t(e)] = r.find(g.genrandom.at(t, e).text());

    creating = 1;
    locx = 1000;
    locxmax = 8000;
    locy = 0;
    dichtemin = 120 - 2 * g.playerlevel;
    dichtemax = 200 - 3 * g.playerlevel;
    dichte = 0;
    laid.clear();
}

void o_randomstage::step() {
    if (creating != 1) return;
    if (locx < locxmax) lay_column();
    else finish();
}

int o_randomstage::single_tier(double roll, double level) {
    if (roll < 15) return 1;
    if (roll < 20) return level > 1 ? 2 : 1;
    if (roll < 25) return level > 2 ? 3 : 1;
    return level > 3 ? 4 : 2;
}

void o_randomstage::lay_column() {
    const double h = eng::view_h();
    dichte = std::max(min_spacing, eng::random_range(dichtemin, dichtemax));
    locy = eng::random_range(100, h - 100);
    const double roll = eng::irandom_range(0, 30);
    column c{roll, dichte, {}};
    if (roll <= 9) {
        // A pair among asteroids: any of the first three tiers, without the level gates, then
        // a light one a column on. It moves on by one column for both.
        const int t = int(eng::irandom_range(1, 3)), e = int(eng::irandom_range(0, 1));
        place(c, t, e, locx, locy);
        asteroid(c, locx + eng::random_range(-dichte, dichte), locy);
        locx += dichte;
        locy = eng::random_range(100, h - 100);
        place(c, 1, int(eng::irandom_range(0, 1)), locx + 50, locy);
        asteroid(c, locx + eng::random_range(-dichte, dichte), locy);
    } else if (roll <= 29) {
        locx += dichte;
        const int e = int(eng::irandom_range(0, 3));
        place(c, single_tier(roll, g.playerlevel), e, locx, locy);
    }
    // A roll of 30 lays nothing: the next frame rolls again.
    laid.push_back(std::move(c));
}

void o_randomstage::finish() {
    const double ty = eng::view_y() + eng::view_h() / 2;
    if (kinds[5][0] != eng::no_object) eng::instance_create(kinds[5][0], locx, ty);
    laid.push_back({0, 0, {{5, 0, locx, ty}}});
    g.stop = 0;
    creating = 0;
}

void o_randomstage::place(column& c, int tier, int entry, double px, double py) {
    const eng::object_id k = kinds[std::size_t(tier)][std::size_t(entry)];
    if (k != eng::no_object) eng::instance_create(k, px, py);
    c.pieces.push_back({tier, entry, px, py});
}

void o_randomstage::asteroid(column& c, double px, double py) {
    asteroid_kind.create(px, py);
    c.pieces.push_back({0, 0, px, py});
}

}  // namespace game
