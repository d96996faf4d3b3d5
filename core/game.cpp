#include "core/game.h"

#include <algorithm>
#include <filesystem>

#include "core/game_state.h"
#include "core/room_contents.h"
#include "core/save.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/particles/particles.h"
#include "engine/random.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "enemies/level_rules.h"

namespace game {

void register_objects(eng::registry& r) {
    register_core(r);
    register_stage(r);
    register_enemies(r);
    register_frontend(r);
    register_hangar(r);
}

void load_data(eng::runtime& r, const std::string& dir) {
    namespace fs = std::filesystem;
    // The asset database is the same for every run of a process: load it once.
    if (eng::assets().source() != dir) {
        eng::assets().load(dir);
        audio::load_recipes();  // every sound and track recipe checked, so --validate names faults
    }
    eng::set_data_dir(dir);
    eng::settings_clear();
    eng::settings_load(eng::read_data_file((fs::path(dir) / "assets" / "settings.txt").string()));
    if (r.objects().size() == 0) register_objects(r.objects());
    // Object data: every file under assets/objects/, in name order.
    for (const std::string& p : eng::data_files_in((fs::path(dir) / "assets" / "objects").string()))
        r.objects().load_object_data(eng::read_data_file(p));
    r.objects().finish();
    r.load_rooms(dir);
    register_room_codes(r.hooks());
    check_stage_rooms(r);
    check_room_contents(r);
}

void check_required_names(eng::runtime& r, const std::string& dir) {
    const eng::asset_db& a = eng::assets();
    for (const eng::data_line& l : eng::read_data_file((std::filesystem::path(dir) / "assets" / "required.txt").string())) {
        const std::string& kind = l.at(0);
        const std::string& name = l.at(1);
        bool found = kind == "sprite"  ? a.sprite(name) != eng::no_resource
                     : kind == "sound" ? a.sound(name) != eng::no_resource
                     : kind == "font"  ? a.font(name) != eng::no_resource
                     : kind == "path"  ? a.path(name) != eng::no_resource
                     : kind == "room"  ? r.find_room(name) >= 0
                     : kind == "object" ? r.objects().find(name) != eng::no_object &&
                                              r.objects().at(r.objects().find(name)).has_class
                                        : (l.fail("unknown kind '" + kind + "'"), false);
        if (!found) l.fail("no " + kind + " named '" + name + "'");
    }
}

void install(eng::runtime& r, const launch_options& o) {
    eng::set_platform(o.platform);
    eng::set_display_size(o.display_w, o.display_h);
    // A run without a window has nobody to look at a browser or a dialog: links and dialogs are
    // only logged.
    eng::set_headless_links(o.headless);
    r.set_display(o.display_w, o.display_h);
    r.set_gui_size(o.display_w, o.display_h);
    // On phones a double tap is the right button, except on Windows Phone, whose craft reads
    // the tap rhythm itself.
    r.input().set_double_tap(o.platform == eng::platform::ios || o.platform == eng::platform::android);
    set_save_dir(o.save_dir);
    launch().zdebug = o.zdebug;
    eng::set_fixed_datetime(o.fixed_date);
    eng::play_rng().seed(o.seed);
    eng::fx_rng().seed(o.seed ^ 0x9e3779b97f4a7c15ull);
    eng::services_set_record_file((std::filesystem::path(o.save_dir) / "gameservice.txt").string());
    eng::services_config().game_service_available = eng::setting_num("service.available", 1) != 0;
    eng::services_config().signed_in = eng::setting_num("service.signed_in", 0) != 0;
    eng::services_config().ads_fail = eng::setting_num("ads.fail", 0) != 0;
    eng::services_config().ad_amount = eng::setting_num("ads.amount", 2500);
    eng::set_network_connected(eng::setting_num("network.connected", 1) != 0);
    eng::services_reset();
    r.hooks().game_start = [] {
        // A game restart discards everything: sounds stop, every global starts afresh.
        audio::stop_all();
        // The start-up makes the particle system anew: release the earlier run's.
        particles::reset();
        g = game_state{};
    };
    particles::bind(r);
    r.hooks().systems_update = [] {
        audio::frame_tick();
        particles::update_all();
    };
}

}  // namespace game
