// A bare runtime with object types of the test's own, for testing the engine apart from the game.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/runtime.h"

// Sprites the engine tests collide with (added to the asset database once).
void ensure_test_sprites();

struct bare {
    std::unique_ptr<eng::runtime> rt = std::make_unique<eng::runtime>();
    bare() {
        ensure_test_sprites();
        eng::set_runtime(rt.get());
    }
    ~bare() { eng::set_runtime(nullptr); }
    // A room of the given size with the given placements; returns its id.
    eng::room_id room(const std::string& name, std::vector<eng::placed_instance> placed = {}, double w = 960,
                      double h = 640) {
        eng::room_data r;
        r.name = name;
        r.width = w, r.height = h;
        r.views[0].enabled = true;
        r.placed = std::move(placed);
        rt->add_room(std::move(r));
        return rt->find_room(name);
    }
    void finish() { rt->objects().finish(); }
    // Registers the test's types under the given names and starts one empty room.
    template <class... T>
    void start_with(const std::array<const char*, sizeof...(T)>& names) {
        std::size_t k = 0;
        (rt->objects().add<T>(names[k++]), ...);
        finish();
        room("one");
        rt->start(0);
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) rt->frame();
    }
};
