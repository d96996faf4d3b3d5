// What the fuzz targets share: the game's data loaded once, and a run installed with a save
// folder of its own, as the start-up would have it.
#pragma once
#include <filesystem>
#include <random>
#include <string>

#include "core/game.h"
#include "engine/log.h"
#include "engine/runtime.h"

struct loaded_game {
    eng::runtime rt;
    std::string dir;
    loaded_game() {
        eng::log_quiet(true);
        eng::set_runtime(&rt);
        game::load_data(rt, DRAKMOOR_DATA_DIR);
        dir = (std::filesystem::temp_directory_path() / ("drakmoor-fuzz-" + std::to_string(std::random_device{}()))).string();
        game::launch_options lo;
        lo.save_dir = dir;
        lo.headless = true;
        lo.fixed_date = 46000.5;
        game::install(rt, lo);
    }
    ~loaded_game() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
