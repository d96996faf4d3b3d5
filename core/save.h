// The save file "drakmoor100.ini", section "savegame": where it lives, how the start-up
// reads it and how `o_save` writes the whole progress at once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/instance.h"

namespace eng {
class ini_file;
}

namespace game {

inline constexpr const char* save_section = "savegame";
inline constexpr const char* save_file_name = "drakmoor100.ini";

// Takes the save folder for the rest of the process: no other copy of the game writes to it
// while this one runs. A folder another copy holds is read, but this copy saves nothing there.
void set_save_dir(const std::string& dir);
const std::string& save_dir();
std::string save_path();
bool saving_blocked();

// Opens the save for reading, once any write in flight has ended: the file itself when it is
// complete (it holds the last key a save writes), else its backup when that is complete, else
// the whole lines of an incomplete file, else nothing (every value takes its default). Every
// fallback is logged with its reason.
void open_save_for_reading(eng::ini_file& f);

// Reads the single saved values, each with its default and its range (start-up step 4).
void read_single_values(const eng::ini_file& f);

// Every key in write order (the 239 of a save), for the writer and the tests.
const std::vector<std::string>& save_keys();

// Queues this frame's whole progress to be written; the write's result comes back to the frame
// through deliver_save_results.
std::uint64_t start_save();
// Hands the results of finished writes to their `o_save` (every frame).
void deliver_save_results();
// Waits for the last write and logs a failure (at exit).
void finish_saves();

// The save writer: saves on creation, then shows its toast for 30 frames once the write is done.
struct o_save : eng::instance {
    std::string toast;
    std::uint64_t job = 0;  // the write whose result the toast waits for
    void create() override;
    void alarm(int n) override;
    void draw_gui() override;
    void written(const std::string& why);

private:
    void show(const std::string& text);
};

}  // namespace game
