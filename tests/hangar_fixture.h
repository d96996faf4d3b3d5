// What the hangar's tests share: entering a hangar room with the store page, the balance and
// the level set first, and fingers on the screen.
#pragma once
#include <string>
#include <string_view>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/runtime.h"
#include "sim.h"

namespace hangar_test {

// The start-up, then the room entered afresh (its objects read the globals set by `set`).
template <class F>
void enter(sim& s, std::string_view room, F&& set) {
    s.run(1);
    set(s.g());
    s.rt().room_goto(s.rt().find_room(room));
    s.run(1);
}
inline void enter(sim& s, std::string_view room) {
    enter(s, room, [](game::game_state&) {});
}

// The finger down at (x, y) in the next frame and up `frames` frames later.
inline void tap(sim& s, double x, double y, int frames = 1) {
    const auto f = s.frame();
    s.script(std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
             std::to_string(f + std::uint64_t(frames)) + " up");
    s.run(frames + 1);
}
inline void finger_down(sim& s, double x, double y) {
    s.script(std::to_string(s.frame()) + " down " + std::to_string(x) + " " + std::to_string(y));
}
inline void finger_move(sim& s, double x, double y) {
    s.script(std::to_string(s.frame()) + " move " + std::to_string(x) + " " + std::to_string(y));
}
inline void finger_up(sim& s) { s.script(std::to_string(s.frame()) + " up"); }
inline void key(sim& s, std::string_view name) { s.script(std::to_string(s.frame()) + " key " + std::string(name)); }

inline double sprite(const char* name) { return double(eng::assets().sprite(name)); }
inline bool playing(std::string_view sound) { return audio::is_playing(eng::assets().sound(sound)); }

}  // namespace hangar_test
