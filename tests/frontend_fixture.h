// What the menu-screen tests share: a finger on a button of the room, keys, and the save file.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "core/save.h"
#include "engine/audio/audio.h"
#include "engine/assets.h"
#include "engine/ini.h"
#include "sim.h"

namespace frontend_test {

// Long enough for every button of a screen to have grown in (56 steps for a delay of 30).
constexpr int settle_frames = 60;

// The finger down on (x, y) for `frames` frames from the next frame on, then lifted.
inline void tap(sim& s, double x, double y, int frames = 1) {
    const std::uint64_t f = s.frame();
    s.script(std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
             std::to_string(f + std::uint64_t(frames)) + " up");
}

// A key pressed on the next frame ("back", "escape").
inline void key(sim& s, std::string_view name) { s.script(std::to_string(s.frame()) + " key " + std::string(name)); }

// A tap, then frames enough for a hold button to re-arm before the next one.
inline void press(sim& s, double x, double y) {
    tap(s, x, y);
    s.run(12);
}

inline bool playing(std::string_view sound) { return audio::is_playing(eng::assets().sound(sound)); }

// A value of the save file, or `def` while the file lacks it.
inline double saved_value(const sim& s, const std::string& key, double def = -1) {
    eng::ini_file f;
    f.open(s.save_dir() + "/" + game::save_file_name);
    const double v = f.read_real(game::save_section, key, def);
    f.close();
    return v;
}

// Goes to a room at once (between frames) and runs its first frame.
inline void enter(sim& s, std::string_view room) {
    s.rt().room_goto(s.rt().find_room(room));
    s.run(1);
}

// Opens a screen as a player who has seen the hangar's introduction, which would otherwise
// freeze the hangar on its first visit.
inline void open(sim& s, std::string_view room) {
    if (s.g().hintson < 1) s.g().hintson = 1;
    enter(s, room);
}

}  // namespace frontend_test
