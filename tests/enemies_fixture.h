// What the enemy and projectile tests share: an emptied stage, a still player shot to lie on a
// foe, and still firers under the names of the gunships and bosses that fire beams and command
// drones (their own types come later), registered into one test's runtime only.
#pragma once
#include <string_view>

#include "core/game_state.h"
#include "craft_fixture.h"
#include "enemies/template.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/runtime.h"

namespace enemies_test {

// A player shot that stands where it is put and never spends itself: a member of the
// player-shot group with a 120 px box.
struct t_shot : eng::instance {};
// A firer or commander that stands where it is put: a 60 px box.
struct t_firer : eng::instance {};

inline void add_box(std::string_view name, int size) {
    if (eng::assets().sprite(name) != eng::no_resource) return;
    const std::string n(name), s = std::to_string(size), h = std::to_string(size / 2);
    eng::assets().add_manifest(eng::parse_data("sprite " + n + " " + s + " " + s + " " + h + " " + h + " mask box\n",
                                               "enemies_fixture"));
}

// An empty stage room, the globals a stage starts with, and nothing stepping but what a test
// makes. On a phone the craft moves only when dragged, so a test's craft stays put.
struct arena {
    sim s{{.room = "room_stage11", .seed = 3, .platform = eng::platform::android}};

    arena() {
        craft_test::enter(s, "room_stage11");
        add_box("t_box120", 120);
        add_box("t_box60", 60);
        eng::registry& r = s.rt().objects();
        r.add<t_shot>("t_shot");
        r.at(r.find("t_shot")).parent = r.find("o_pshot_parent");
        r.at(r.find("t_shot")).sprite = eng::assets().sprite("t_box120");
        r.finish();
        auto& g = s.g();
        g.fire = 0;
        g.brask = 0;
        g.difficulty = 1;
        g.playerdmg = 10;
        g.meleedmg = 1.5;
        g.foedmg = 4;
        g.dif_foeshotcd = 79;
        g.foebulletspeed = 5.5;
        g.tavfps = 60;
        g.playerhp = g.playerhpmax = 100;
        g.kombo = g.kombosum = 0;
        g.kombocd = 50;
        g.stagesystem.at(0, 0) = 1;
    }

    // A still firer under a name that other types will own.
    void firer(std::string_view name) {
        eng::registry& r = s.rt().objects();
        r.add<t_firer>(std::string(name));
        r.at(r.find(name)).sprite = eng::assets().sprite("t_box60");
        r.finish();
    }

    eng::instance* make(std::string_view object, double x, double y) { return s.create(object, x, y); }
    template <class T>
    T* make(std::string_view object, double x, double y) {
        return static_cast<T*>(s.create(object, x, y));
    }
    // A shot with a box of `size` px (120 unless asked).
    eng::instance* shot(double x, double y, int size = 120) {
        eng::instance* i = s.create("t_shot", x, y);
        if (size != 120) {
            const std::string box = "t_box" + std::to_string(size);
            add_box(box, size);
            i->mask_index = eng::assets().sprite(box);
        }
        return i;
    }
    eng::instance* craft(double x = 480, double y = 320) {
        eng::instance* c = s.create("o_player", x, y);
        c->x = x;  // the craft starts at the view's centre; a test puts it where it wants
        return c;
    }
    bool alive(const eng::instance* i) { return s.holds(i); }
    int count(std::string_view object) { return s.count(object); }
};

}  // namespace enemies_test
