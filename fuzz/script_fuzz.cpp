// The script reader under any bytes at all: a script is either refused with the line of its
// first fault, or read into events a run can play (known devices, keys and object types, finite
// positions, in frame order); it never crashes or hangs.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input.h"
#include "engine/script.h"
#include "readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static loaded_game env;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<eng::script_event> ev = eng::parse_script(in, "fuzz.script");
        eng::check_script_objects(ev, env.rt.objects(), "fuzz.script");
        std::uint64_t last = 0;
        for (const eng::script_event& e : ev) {
            if (e.frame < last || e.line < 1 || e.device < 0 || e.device >= eng::max_devices) std::abort();
            if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
            if (e.what == eng::script_event::key && e.key_code < 0) std::abort();
            if (e.what == eng::script_event::create && env.rt.objects().find(e.object) == eng::no_object) std::abort();
            last = e.frame;
        }
    } catch (const eng::data_error& e) {
        if (e.line < 1 || e.file != "fuzz.script") std::abort();
    }
    return 0;
}
