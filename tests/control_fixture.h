// What the controller, room-flow, button and effect tests share: stand-ins for the types that
// other files own (the craft, the overload blast, a boss), registered into one test's runtime
// only, and a handful of small helpers.
#pragma once
#include <string_view>

#include "core/game_state.h"
#include "engine/audio/audio.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/runtime.h"
#include "sim.h"

namespace control_test {

// A craft that stands where it is put and does nothing.
struct t_craft : eng::instance {};
// An overload blast that only counts itself.
struct t_blast : eng::instance {};

// Gives `name` the class T in this test's runtime (a stand-in replacing whatever was there).
template <class T>
eng::object_id stand_in(sim& s, std::string_view name, std::string_view parent = {}) {
    eng::registry& r = s.rt().objects();
    r.add<T>(std::string(name));
    eng::object_id id = r.find(name);
    if (!parent.empty()) r.at(id).parent = r.find(parent);
    r.finish();
    return id;
}

inline eng::object_id stand_in_craft(sim& s) { return stand_in<t_craft>(s, "o_player", "o_playercol"); }
inline eng::object_id stand_in_blast(sim& s) { return stand_in<t_blast>(s, "o_overload"); }

inline bool playing(std::string_view sound) { return audio::is_playing(eng::assets().sound(sound)); }

// Goes to a room at once (between frames) and runs its first frame.
inline void go(sim& s, std::string_view room, int frames = 0) {
    s.rt().room_goto(s.rt().find_room(room));
    s.run(1 + frames);
}

}  // namespace control_test
