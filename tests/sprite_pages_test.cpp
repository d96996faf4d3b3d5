// Sprite pages: the page names of sprite records and rooms, the grouping of the sprites by page,
// pages drawn the same on any number of threads, pages and layer pictures made as a room starts
// and let go when no room has wanted them for a while, and a sprite that looks the same whether
// its page came with the room or on its first draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/atlas.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/instance.h"
#include "engine/room.h"
#include "gfx_fixture.h"

namespace {

using namespace gfx;

eng::asset_db manifest(const std::string& text) {
    eng::asset_db db;
    db.add_manifest(eng::parse_data(text, "pages_test"));
    return db;
}

TEST(sprite_pages, are_named_by_sprite_records_and_rooms) {
    eng::asset_db db = manifest(
        "sprite a 8 8 4 4\n"
        "sprite b 8 8 4 4 frames 2 page world1\n"
        "sprite c 8 8 4 4 page world1,menus mask none\n");
    EXPECT_TRUE(db.sprites()[0].pages.empty());
    EXPECT_EQ(db.sprites()[1].pages, std::vector<std::string>{"world1"});
    EXPECT_EQ(db.sprites()[2].pages, (std::vector<std::string>{"world1", "menus"}));
    EXPECT_TRUE(db.has_page("menus"));
    EXPECT_FALSE(db.has_page("common"));
    for (const char* bad : {"sprite d 8 8 4 4 page", "sprite d 8 8 4 4 page ,a", "sprite d 8 8 4 4 page a,",
                            "sprite d 8 8 4 4 page a,,b"})
        EXPECT_THROW(manifest(bad), eng::data_error) << bad;

    // A room names pages that some sprite is on.
    eng::assets().add_manifest(eng::parse_data("sprite pt_paged 8 8 4 4 page pt_page\n", "pages_test"));
    eng::registry reg;
    reg.finish();
    auto room = [&](const char* text) { return eng::parse_room(eng::parse_data(text, "pages_test"), "r", reg); };
    EXPECT_EQ(room("pages pt_page\n").pages, std::vector<std::string>{"pt_page"});
    EXPECT_TRUE(room("size 960 640\n").pages.empty());
    EXPECT_THROW(room("pages pt_nosuch\n"), eng::data_error);
    EXPECT_THROW(room("pages\n"), eng::data_error);
}

TEST(sprite_pages, group_the_sprites_with_a_copy_on_every_page_named) {
    eng::asset_db db = manifest(
        "sprite a 8 8 4 4\n"
        "sprite b 8 8 4 4 page w1\n"
        "sprite c 8 8 4 4 page w2,w1\n"
        "sprite d 8 8 4 4\n"
        "sprite e 8 8 4 4 page w2,w2\n");
    atlas::grouping g = atlas::group_sprites(db.sprites());
    ASSERT_EQ(g.names, (std::vector<std::string>{"common", "w1", "w2"}));
    EXPECT_EQ(g.members[0], (std::vector<eng::sprite_id>{0, 3}));
    EXPECT_EQ(g.members[1], (std::vector<eng::sprite_id>{1, 2}));
    EXPECT_EQ(g.members[2], (std::vector<eng::sprite_id>{2, 4}));
    EXPECT_EQ(g.of_sprite[2], (std::vector<int>{1, 2}));
    EXPECT_EQ(g.of_sprite[4], std::vector<int>{2});
    EXPECT_EQ(g.find("w2"), 2);
    EXPECT_EQ(g.find("nowhere"), -1);
}

const char* page_sprites =
    "sprite s_disc 40 40 20 20 frames 3\n"
    "  circle 0 0 16..10 fill ff8020|40e0ff|ffffff alpha 0.7 glow 3 ffffff\n"
    "sprite s_bar 90 12 0 6\n"
    "  rect 45 0 80 6 lin 203040 80c0ff 0\n"
    "sprite s_star 64 64 32 32 frames 2\n"
    "  star 0 0 5 28 12 fill ffd040 rim 2 1a0404 rot 0|36\n"
    "sprite s_blank 16 16 8 8\n";

TEST(sprite_pages, are_drawn_the_same_on_one_thread_or_many_each_frame_premultiplied_in_its_place) {
    eng::asset_db db = manifest(page_sprites);
    atlas::page_set one = atlas::build_pages(db.sprites(), 256, {}, 1);
    atlas::page_set many = atlas::build_pages(db.sprites(), 256, {}, 8);
    ASSERT_EQ(one.pages.size(), many.pages.size());
    for (std::size_t p = 0; p < one.pages.size(); ++p) EXPECT_EQ(one.pages[p].rgba, many.pages[p].rgba) << p;
    EXPECT_EQ(one.drawn, (std::vector<int>{3, 1, 2, 1}));

    const eng::sprite_info& disc = db.sprites()[0];
    std::vector<image> frames = render_sprite(disc);
    const atlas::place& at = one.lay.at[one.first[0] + 2];
    const image& page = one.pages[std::size_t(at.page)];
    for (auto [x, y] : {std::pair{20, 20}, {5, 20}, {0, 0}, {39, 39}, {24, 9}}) {
        const std::uint8_t* s = &frames[2].rgba[(std::size_t(y) * 40 + std::size_t(x)) * 4];
        const std::uint8_t* d = &page.rgba[(std::size_t(at.y + y) * std::size_t(page.w) + std::size_t(at.x + x)) * 4];
        EXPECT_EQ(d[3], s[3]);
        EXPECT_EQ(d[0], (s[0] * s[3] + 127) / 255) << x << "," << y;
    }
}

TEST(sprite_pages, cut_a_picture_larger_than_its_sprite_to_its_place) {
    eng::asset_db db = manifest("sprite big 8 8 4 4\nsprite next 8 8 4 4\n");
    auto drawer = [](const eng::sprite_info& s) {
        int n = s.name == "big" ? 64 : 8;
        return std::vector<image>{{n, n, std::vector<std::uint8_t>(std::size_t(n * n * 4), s.name == "big" ? 255 : 0)}};
    };
    atlas::page_set set = atlas::build_pages(db.sprites(), 256, drawer, 1);
    const atlas::place& next = set.lay.at[set.first[1]];
    const image& page = set.pages[std::size_t(next.page)];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(page.rgba[(std::size_t(next.y + y) * std::size_t(page.w) + std::size_t(next.x + x)) * 4 + 3], 0);
}

// An offscreen session whose sprites include some of their own pages.
class paged_gl : public gl_test {
protected:
    void SetUp() override {
        if (eng::assets().sprite("pt_disc") == eng::no_resource)
            eng::assets().add_manifest(eng::parse_data(
                "sprite pt_disc 40 40 20 20 frames 2 page pt_small\n"
                "  circle 0 0 16 fill ff8020|40e0ff alpha 0.8 glow 3 ffffff\n"
                "sprite pt_huge 1600 1600 800 800 page pt_huge\n"
                "  rect 0 0 1600 1600 fill 305080\n",
                "pages_test"));
        gl_test::SetUp();
        pictures::room_entered({}, {});
    }
    int group(const char* name) { return pictures::groups().find(name); }
    bool held(const char* name) { return detail::be().holds_page(group(name)); }
    void frame_in(const std::vector<std::string>& pages) {
        pictures::room_entered(pages, {});
        begin_frame();
        end_frame();
    }
    image disc_drawn() {
        begin_frame();
        begin_view(0, 0, disp_w, disp_h, 0, 0, 0, disp_w, disp_h);
        clear_display(eng::rgb(10, 12, 30));
        // Turned and scaled, so the picture is read between its pixels.
        draw_sprite_ext(eng::assets().sprite("pt_disc"), 1, 117.3, 80.6, 2.3, 1.7, 27, eng::c_white, 1);
        end_frame();
        return read_frame();
    }
};

TEST_F(paged_gl, a_sprite_looks_the_same_whether_its_page_came_with_the_room_or_on_its_first_draw) {
    pictures::room_entered({"pt_small"}, {});
    begin_frame();
    EXPECT_TRUE(held("pt_small")) << "the room's page is made as its first frame begins";
    end_frame();
    const image early = disc_drawn();

    // A new session, in a room that does not name the page: the sprite's first draw brings it.
    close_offscreen();
    pictures::room_entered({}, {});
    ASSERT_TRUE(open_offscreen(disp_w, disp_h, gfx_pictures()));
    EXPECT_FALSE(held("pt_small"));
    const image late = disc_drawn();
    EXPECT_TRUE(held("pt_small"));
    ASSERT_EQ(early.rgba.size(), late.rgba.size());
    EXPECT_EQ(early.rgba, late.rgba);
    EXPECT_NE(pixel(late, 117, 80), 0x0a0c1eu) << "the disc was drawn";
}

TEST_F(paged_gl, pages_no_room_wants_go_once_the_spare_ones_outgrow_their_budget) {
    frame_in({"pt_small", "pt_huge"});
    EXPECT_TRUE(held("common") && held("pt_small") && held("pt_huge"));
    // 10 MB on its own: one room away it is spare, and more spare than is kept.
    frame_in({"pt_small"});
    EXPECT_FALSE(held("pt_huge"));
    EXPECT_TRUE(held("pt_small"));
    // A small page stays for a later room that wants it again.
    frame_in({});
    frame_in({});
    EXPECT_TRUE(held("pt_small"));
    EXPECT_TRUE(held("common"));
    frame_in({"pt_huge"});
    EXPECT_TRUE(held("pt_huge"));
}

TEST_F(paged_gl, layer_pictures_are_made_as_the_room_starts) {
    const eng::background_id tile = eng::assets().background("gfxt_tile");
    pictures::room_entered({}, {tile});
    begin_frame();
    EXPECT_TRUE(detail::be().holds_background(tile));
    end_frame();
}

TEST(pictures_ahead, are_drawn_only_for_a_run_that_draws_and_dropped_when_their_room_does_not_come) {
    if (eng::assets().sprite("pt_ahead") == eng::no_resource)
        eng::assets().add_manifest(eng::parse_data("sprite pt_ahead 16 16 8 8 page pt_ahead\n"
                                                   "sprite pt_other 16 16 8 8 page pt_other\n",
                                                   "pages_test"));
    pictures::forget_all();
    // A logic run draws nothing ahead, whatever rooms come.
    pictures::room_ahead({"pt_ahead"}, {});
    pictures::room_entered({"pt_ahead"}, {});
    EXPECT_EQ(pictures::held_ahead(), 0u);

    pictures::expect_drawing(true);
    pictures::room_entered({}, {});  // the common page is wanted by every room
    pictures::finish_ahead();
    const std::size_t common = pictures::held_ahead();
    EXPECT_EQ(common, 1u);
    pictures::room_ahead({"pt_ahead"}, {});
    EXPECT_EQ(pictures::held_ahead(), common + 1) << "the coming room's page starts drawing";
    pictures::finish_ahead();
    // Another room comes instead: what was drawn for the first one goes.
    pictures::room_entered({"pt_other"}, {});
    pictures::finish_ahead();
    pictures::room_ahead({}, {});
    EXPECT_EQ(pictures::held_ahead(), common + 1) << "the common page and pt_other's, not pt_ahead's";
    pictures::expect_drawing(false);
    pictures::forget_all();
    EXPECT_EQ(pictures::held_ahead(), 0u);
}

}  // namespace
