// The test fixture: runs the game headless from a room, with a seed and an input script, and
// reads globals and instances.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "core/game_state.h"
#include "engine/runtime.h"
#include "engine/script.h"

struct sim_options {
    std::string room;  // after the start-up; empty: where the start-up leads
    std::uint64_t seed = 1;
    eng::platform platform = eng::platform::windows;
    int display_w = 960, display_h = 640;
    std::string save_dir;  // empty: a fresh temporary folder
    double zdebug = 0;
    double date = 46000.5;  // a fixed clock
    // A player who has already seen the once-only hints that stage rooms hold (the fire-mode
    // reminder, the spider-drone warning), whose panels would freeze the room 20 frames in.
    // false: a first-time player, as the save file says.
    bool stage_hints_seen = true;
};

class sim {
public:
    explicit sim(sim_options o = {});
    ~sim();
    sim(const sim&) = delete;
    sim& operator=(const sim&) = delete;

    // Script lines, "FRAME EVENT ARGS"; FRAME counts from the start of the run.
    void script(std::string_view lines);
    // Runs n more frames.
    void run(int n);

    game::game_state& g() { return game::g; }
    eng::runtime& rt() { return *rt_; }
    std::uint64_t frame() const { return rt_->frame_count(); }
    const std::string& save_dir() const { return save_dir_; }

    int count(std::string_view object) const;
    // Whether the instance is still in the room. The pointer is compared, never followed: a
    // removed instance is freed at the end of its frame.
    bool holds(const eng::instance* i) const;
    eng::instance* first(std::string_view object) const;
    template <class T>
    T* first() const { return eng::instance_first<T>(); }
    eng::instance* create(std::string_view object, double x, double y);
    // A room of the test's own after the last room of the order, placing one of each named
    // object, with the file name rooms/NAME.room and the given creation code; returns its file.
    std::string add_room(std::string_view name, const std::vector<const char*>& objects, std::string_view code = {});

private:
    std::unique_ptr<eng::runtime> rt_;
    eng::script_player script_;
    std::string save_dir_;
    bool own_dir_ = false;
};

// A fresh temporary folder, removed by the caller.
std::string temp_dir();
