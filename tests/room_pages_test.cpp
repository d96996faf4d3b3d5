// Every stage flown to its end, boss and results screen included, draws only sprites on the
// common page and the pages its room names: a page the room forgot would be drawn on the spot in
// the middle of the stage. A stand-in backend notes every sprite asked for and draws nothing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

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
    const char* room;
    int world, stage;
};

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

INSTANTIATE_TEST_SUITE_P(
    stages, room_pages,
    testing::Values(flown_room{"room_stage11", 1, 1}, flown_room{"room_stage12", 1, 2},
                    flown_room{"room_stage13", 1, 3}, flown_room{"room_stage21", 2, 1},
                    flown_room{"room_stage22", 2, 2}, flown_room{"room_stage23", 2, 3},
                    flown_room{"room_stage31", 3, 1}, flown_room{"room_stage32", 3, 2},
                    flown_room{"room_stage33", 3, 3}, flown_room{"room_stage41", 4, 1},
                    flown_room{"room_stage42", 4, 2}, flown_room{"room_stage43", 4, 3},
                    flown_room{"room_stage51", 5, 1}, flown_room{"room_stage52", 5, 2},
                    flown_room{"room_stage53", 5, 3}, flown_room{"room_stage61", 6, 1},
                    flown_room{"room_stage62", 6, 2}, flown_room{"room_stage63", 6, 3},
                    flown_room{"room_stage71", 7, 1}, flown_room{"room_stage72", 7, 2},
                    flown_room{"room_stage73", 7, 3}, flown_room{"room_stage_bonus", 1, 3},
                    flown_room{"room_stage_bonus2", 2, 3}, flown_room{"room_stage_bonus3", 3, 3},
                    flown_room{"room_stage_bonus4", 4, 3}, flown_room{"room_stage_bonus5", 5, 3},
                    flown_room{"room_stage_bonus6", 6, 3}, flown_room{"room_stage_random", 3, 1},
                    flown_room{"room_tutorial", 0, 1}),
    room_name);

}  // namespace
