// The save reader under any bytes at all: the input is the save file and, after a form feed, its
// backup. Whatever they hold, the start-up's reading must take only finite numbers and texts a
// state dump can carry, and must neither crash nor hang.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "core/game_state.h"
#include "core/save.h"
#include "core/tables.h"
#include "engine/ini.h"
#include "readers.h"

namespace {

void put(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A text the state dump cannot carry throws here, and the fuzzer reports the input.
void dumpable(const std::string& s) { (void)nlohmann::json(s).dump(); }

void check(const game::game_state& g) {
#define DRAKMOOR_FUZZ_FINITE(n, def) \
    if (!std::isfinite(g.n)) std::abort();
    DRAKMOOR_NUMBERS(DRAKMOOR_FUZZ_FINITE)
#undef DRAKMOOR_FUZZ_FINITE
#define DRAKMOOR_FUZZ_TEXT(n, def) dumpable(g.n);
    DRAKMOOR_TEXTS(DRAKMOOR_FUZZ_TEXT)
#undef DRAKMOOR_FUZZ_TEXT
    for (const game::grid* t : {&g.colonize, &g.stagesystem, &g.skillsystem, &g.buyed})
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->cols(); ++c) {
                const game::cell& v = t->at(r, c);
                if (v.is_text()) dumpable(v.text());
                else if (!std::isfinite(v.num())) std::abort();
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static loaded_game env;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = in.find('\f');
    const std::string path = game::save_path();
    put(path, in.substr(0, cut));
    if (cut == std::string_view::npos) std::filesystem::remove(path + ".bak");
    else put(path + ".bak", in.substr(cut + 1));

    game::g = game::game_state{};
    eng::ini_file f;
    game::open_save_for_reading(f);
    game::read_single_values(f);
    game::build_tables(&f);
    check(game::g);
    return 0;
}
