// The credits screen types its title line a character every second frame and shows the body
// whole from the start.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/credits.h"
#include "frontend_fixture.h"

using namespace frontend_test;

TEST(credits_screen, the_title_line_types_out_and_the_body_stands_at_once) {
    sim s{{.room = "room_menu"}};
    enter(s, "room_credits");
    auto* c = static_cast<game::o_draw_credits*>(s.first("o_draw_credits"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->awx, 480);
    EXPECT_NEAR(c->awy, 640.0 / 7, 1e-9);
    const std::string& title = c->message[0];
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title.rfind("Drakmoor - ", 0), 0u);
    EXPECT_EQ(c->typetext.size(), 0u) << "the first character on the second frame";
    s.run(1);
    EXPECT_EQ(c->typetext.size(), 1u);

    // Ten text lines and five blank ones: two above the first line, one before the contact,
    // the thanks and the games heading.
    EXPECT_EQ(std::count(c->body.begin(), c->body.end(), '#'), 14);
    EXPECT_EQ(c->body.rfind("##created by ", 0), 0u);
    for (const char* line : {"##contact: ", "##Thank you for playing my Game!", "#Feedback and Support is very welcome",
                             "##More New Games:", "#...and many more..."})
        EXPECT_NE(c->body.find(line), std::string::npos) << line;

    const int frames = int(2 * title.size());  // counted from the room's first frame
    s.run(frames - 3);
    EXPECT_LT(c->typetext.size(), title.size());
    s.run(1);
    EXPECT_EQ(c->typetext, title);
    s.run(50);
    EXPECT_EQ(c->typetext, title);

    // Coming back types it again.
    enter(s, "room_menu");
    enter(s, "room_credits");
    c = static_cast<game::o_draw_credits*>(s.first("o_draw_credits"));
    s.run(1);
    EXPECT_EQ(c->typetext.size(), 1u);
}
