// Every stage flown to its end, boss and results screen included, draws only sprites on the
// common page and the pages its room names: a page the room forgot would be drawn on the spot in
// the middle of the stage. A stand-in backend notes every sprite asked for and draws nothing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/pictures.h"
#include "flight.h"

namespace {

// Asks for nothing to be drawn ahead and notes the sprites drawn off the wanted pages.
struct page_watch final : gfx::detail::backend {
    std::set<std::string>* missed = nullptr;
    bool draws() const override { return true; }
    bool holds_page(int) const override { return true; }
    bool holds_background(eng::background_id) const override { return true; }
    gfx::detail::region sprite_frame(eng::sprite_id s, int) override {
        const std::vector<int>& wanted = gfx::pictures::wanted_pages();
        for (int g : gfx::pictures::groups().of_sprite[std::size_t(s)])
            if (std::find(wanted.begin(), wanted.end(), g) != wanted.end()) return {};
        missed->insert(eng::rt().room_name() + " " + eng::assets().sprites()[std::size_t(s)].name);
        return {};
    }
};

struct flown_room {
    std::string room;
    int world, stage;
};

// Every stage of every world, the bonus stages after each world's boss, the patrol and the
// tutorial.
std::vector<flown_room> flown_rooms() {
    std::vector<flown_room> out;
    for (int w = 1; w <= 7; ++w)
        for (int s = 1; s <= 3; ++s) out.push_back({"room_stage" + std::to_string(w) + std::to_string(s), w, s});
    for (int w = 1; w <= 6; ++w) out.push_back({"room_stage_bonus" + (w > 1 ? std::to_string(w) : ""), w, 3});
    out.push_back({"room_stage_random", 3, 1});
    out.push_back({"room_tutorial", 0, 1});
    return out;
}

std::string room_name(const testing::TestParamInfo<flown_room>& i) { return i.param.room; }

class room_pages : public testing::TestWithParam<flown_room> {
protected:
    void TearDown() override { gfx::detail::set_backend(nullptr); }
};

TEST_P(room_pages, a_stage_flown_to_its_end_draws_only_from_its_pages) {
    const flown_room c = GetParam();
    sim s{{.room = "room_getcoins", .seed = 1, .zdebug = 2}};  // a craft that cannot go down
    std::set<std::string> missed;
    auto watch = std::make_unique<page_watch>();
    watch->missed = &missed;
    gfx::detail::set_backend(std::move(watch));
    flight::enter(s, c.room, c.world, c.stage, flight::level_in_world(c.world));
    ASSERT_EQ(s.rt().room_name(), c.room);
    flight::fly(s, 20000, [&] { return s.rt().room_name() != c.room; });
    EXPECT_NE(s.rt().room_name(), c.room) << "the stage came to its end";
    s.run(240);  // and the room it leads to
    std::string list;
    for (const std::string& m : missed) list += "\n  " + m;
    EXPECT_TRUE(missed.empty()) << "drawn from pages the room does not name:" << list;
}

INSTANTIATE_TEST_SUITE_P(stages, room_pages, testing::ValuesIn(flown_rooms()), room_name);

}  // namespace
