// The save file "drakmoor100.ini", section "savegame": where it lives, how the start-up
// reads it and how `o_save` writes the whole progress at once.
#pragma once
#include <string>
#include <vector>

#include "engine/instance.h"

namespace eng {
class ini_file;
}

namespace game {

inline constexpr const char* save_section = "savegame";
inline constexpr const char* save_file_name = "drakmoor100.ini";

void set_save_dir(const std::string& dir);
const std::string& save_dir();
std::string save_path();

// Opens the save for reading: the file itself, or its backup when the file is damaged and
// the backup is sound. Neither: the file opens empty and every value takes its default.
void open_save_for_reading(eng::ini_file& f);

// Reads the single saved values, each with its default and its range (start-up step 4).
void read_single_values(const eng::ini_file& f);

// Every key in write order (the 239 of a save), for the writer and the tests.
const std::vector<std::string>& save_keys();

// Writes the whole progress. False when the file could not be written; the old file stays.
bool write_save(std::string* why = nullptr);

// The save writer: saves on creation, then shows its toast for 30 frames.
struct o_save : eng::instance {
    std::string toast;
    void create() override;
    void alarm(int n) override;
    void draw_gui() override;
};

}  // namespace game
