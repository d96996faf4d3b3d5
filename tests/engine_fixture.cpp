/*
 * Registers small box and ellipse sprites on demand, and silences the log during static
 * initialization.
 */
#include "engine_fixture.h"

#include "engine/data.h"
#include "engine/log.h"

void ensure_test_sprites() {
    // test_box stands for all four sprites, since one manifest adds them together; later calls
    // return here.
    if (eng::assets().sprite("test_box") != eng::no_resource) return;
    eng::assets().add_manifest(eng::parse_data(
        "sprite test_box 20 10 10 5 mask box\n"
        "sprite test_ellipse 20 20 10 10 mask ellipse\n"
        "sprite test_corner 10 10 0 0 mask box\n"
        "sprite test_anim 8 8 4 4 frames 4 mask box\n",
        "test_sprites"));
}

namespace {
// Tests keep the log off standard error.
const bool quiet_log = [] {
    eng::log_quiet(true);
    return true;
}();
}  // namespace
