// What the craft's tests share: a room emptied of its level data, still foe and boss fixtures
// with large boxes, and counts of the instances made since a mark.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/runtime.h"
#include "sim.h"
#include "stage/player.h"

namespace craft_test {

// A foe and a boss that stand still: members of the foe and boss groups, 100 px boxes.
struct t_foe : eng::instance {};
struct t_boss : eng::instance {};

inline void add_fixtures(sim& s) {
    if (eng::assets().sprite("t_box100") == eng::no_resource)
        eng::assets().add_manifest(eng::parse_data("sprite t_box100 100 100 50 50 mask box\n", "craft_fixture"));
    eng::registry& r = s.rt().objects();
    eng::object_id foe = r.find("o_foe_parent"), boss = r.find("o_boss_parent");
    r.add<t_foe>("t_foe");
    r.add<t_boss>("t_boss");
    r.at(r.find("t_foe")).parent = foe;
    r.at(r.find("t_boss")).parent = boss;
    r.at(r.find("t_foe")).sprite = r.at(r.find("t_boss")).sprite = eng::assets().sprite("t_box100");
    r.finish();
}

// Runs the start-up into a room and removes whatever its level data placed, so a test sees
// only its own objects.
inline void enter(sim& s, std::string_view room) {
    s.run(1);
    if (s.rt().room_name() != room) {
        s.rt().room_goto(s.rt().find_room(room));
        s.run(1);
    }
    for (eng::instance* i : s.rt().instances()) i->destroy();
    s.run(1);
}

// Script lines whose frames count from now.
inline void script_from_now(sim& s, const std::string& lines) {
    std::string out;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string l = lines.substr(at, end - at);
        std::size_t sp = l.find(' ');
        out += std::to_string(s.frame() + std::stoull(l.substr(0, sp))) + l.substr(sp) + "\n";
        at = end + 1;
    }
    s.script(out);
}

// A craft in a room of its own making, firing enabled, powers set after its stage start.
inline game::o_player* fly(sim& s, double spread = 0, double powerup = 0, double rocketup = 0) {
    auto* c = static_cast<game::o_player*>(s.create("o_player", 480, 320));
    auto& g = s.g();
    g.fire = 1;
    g.spread = spread, g.powerup = powerup, g.rocketup = rocketup;
    return c;
}

inline std::uint64_t mark(sim& s) {
    std::uint64_t m = 0;
    for (eng::instance* i : s.rt().instances()) m = std::max(m, i->serial());
    return m;
}

// Instances of each type (by exact type name) made since the mark and still alive.
inline std::map<std::string, int> made_since(sim& s, std::uint64_t m) {
    std::map<std::string, int> out;
    for (eng::instance* i : s.rt().instances())
        if (i->alive() && i->serial() > m) ++out[i->object_name()];
    return out;
}

inline int made(const std::map<std::string, int>& m, const std::string& name) {
    auto it = m.find(name);
    return it == m.end() ? 0 : it->second;
}

}  // namespace craft_test
