// The game assembled on the runtime: the registration list of every object type, the data
// files, the room codes and the start of a run.
#pragma once
#include <string>

#include "engine/device.h"
#include "engine/runtime.h"

namespace game {

struct launch_options {
    eng::platform platform = eng::platform::windows;
    int display_w = 960, display_h = 640;
    std::string save_dir = ".";
    std::uint64_t seed = 1;
    double zdebug = 0;
    bool headless = false;
    double fixed_date = 0;  // 0: the real clock
};

// The registration list: every object type of the five subsystems, by name.
void register_objects(eng::registry& r);
void register_core(eng::registry& r);
void register_stage(eng::registry& r);
void register_enemies(eng::registry& r);
void register_frontend(eng::registry& r);
void register_hangar(eng::registry& r);

// Room creation codes by name.
void register_room_codes(eng::runtime_hooks& h);

// Loads every data file into the runtime: assets, settings, object data, rooms, and checks the
// rooms' rules (how stages end, what each kind of room holds).
// Throws eng::data_error naming the file and line of the first fault.
void load_data(eng::runtime& r, const std::string& data_dir);

// Checks that every name in assets/required.txt (the sprites, sounds, fonts, paths and rooms the
// game's rules name) exists; throws eng::data_error at the first that does not.
void check_required_names(eng::runtime& r, const std::string& data_dir);

// Prepares a runtime for a run with these options (platform, display, save place, seed).
void install(eng::runtime& r, const launch_options& o);

// The state of the run as JSON text: globals, tables, instance counts and the instance list.
std::string state_json(const eng::runtime& r);

}  // namespace game
