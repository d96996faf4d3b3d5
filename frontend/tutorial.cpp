/*
 * Steps the tutorial guide through its pages by timer. create() locks the steering and sets
 * page_alarm; each time that runs out, next_page() moves on one page, sets off what belongs to it
 * and arms the timer again, and after the last page end_alarm changes the room. Drawing is left to
 * the base class, which takes the table of pages from here. The page order is tied to the index
 * numbers tested in next_page().
 */
#include "frontend/tutorial.h"

#include <algorithm>
#include <array>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "stage/pickups.h"

namespace game {

namespace {

// These are macros because the compiler joins adjacent string literals, which it could not do with
// a named constant.
#define TAP "##(..tap message to continue..)"
#define FORMATION "##(..double-tap to change - tap msg to continue..)"

// next_page() releases the power-ups after index 1 and sets the formations at 2 to 4, so moving a
// page means changing those numbers. The size is fixed as well: with fewer than 11 entries, the
// rest would hold null texts.
const std::array<panel_page, 11> pages = {{
    {"Tutorial - Basics",
     "Move your finger over the screen#to move the Vidov.#Movement is locked during the tutorial.##"
     "(..tap to continue..)"},
    {"Double Tap to change firemode",
     "Change the firemode during play#to get the most score and damage.#Change your firemode now by double tap!" TAP},
    {"WING FORMATION A",
     "DEFENSE: medium   DAMAGE: high#WEAPONS: up to 12 high-speed projectiles#EXTRA: heat-seeking rockets#"
     "ADVANTAGE: good against most enemy types#WEAKNESS: enemy rockets and spiders#ARMOR PENETRATION: medium" FORMATION},
    {"WING FORMATION B",
     "DEFENSE: strong   DAMAGE: extreme#WEAPONS: up to 10 medium-speed plasma guns#"
     "EXTRA: rockets, special power up scale#ADVANTAGE: made for heavy enemy types#WEAKNESS: none#"
     "ARMOR PENETRATION: good" FORMATION},
    {"WING FORMATION C",
     "DEFENSE: weak   DAMAGE: low#WEAPONS: short pulse laser#EXTRA: item beam, full range damage#"
     "ADVANTAGE: many targets, small-object defence#WEAKNESS: incoming fire and attack range#"
     "ARMOR PENETRATION: extreme" FORMATION},
    {"POWER UP",
     "Collect items to power up and level up the Vidov.#There are temporary and permanent upgrades.#"
     "The laser beam pulls items and coins in!" TAP},
    {"QUICK BAR",
     "Collect quick bar items like screen bombs#and use them during play.#"
     "The quick bar buttons are at the bottom right." TAP},
    {"BRASK MODE",
     "A Brask item starts the Brask mode:#more speed and full invulnerability.#"
     "Collisions cause no damage and destroy enemies.#Watch the Brask timer before normal mode returns!" TAP},
    {"KOMBOS",
     "Each kill or power up raises the kombo counter.#Once it runs, keep scoring to raise it.#"
     "Each new kombo adds 10 % bonus score.#Finish a whole stage in one kombo#to climb the highscore tables!" TAP},
    {"DRONES",
     "Get a drone pet in the upgrade store.#Brask drones are very powerful and indestructible.#"
     "A drone destroys enemy ships, bullets and rockets.#(..tap message to continue..)"},
    {"OVERLOAD",
     "X-items set off the overload.#Each overload raises the damage of the next.#"
     "Enemy bullets in the overload area turn into coins." TAP},
}};

#undef TAP
#undef FORMATION

struct tutorial_assets {
    eng::font_id f000b = eng::assets().font("fnt000b");
};
// The font is looked up at the first call and kept, not fetched during static initialisation.
const tutorial_assets& ta() {
    static tutorial_assets a;
    return a;
}

}  // namespace

const panel_page& tutorial_page_at(int index) {
    // The index -1, from before the first page, reads as page 0, and 11 or more as page 10.
    // Clamping comes before the cast, which would turn -1 into a huge number.
    return pages[std::size_t(std::clamp(index, 0, int(pages.size()) - 1))];
}

void o_tut_basics::create() {
    // Steering is locked from the first frame on, not only from the first drawing.
    g.stop = 1;
    start_pages(pages.size());
    set_alarm(page_alarm, 60);
}

// A held touch keeps the page; it changes 5 frames after the touch ends.
void o_tut_basics::global_held() { set_alarm(page_alarm, 5); }

void o_tut_basics::alarm(int n) {
    if (n == page_alarm) next_page();
    else if (n == end_alarm) eng::room_goto("room_chooseworld");
}

void o_tut_basics::next_page() {
    tut_draw = 1;
    // Tested before the index rises, so the power-ups come on leaving page 1, and once, since the
    // index does not fall.
    if (tut_index == 1) {
        // They start beyond the right edge and drift in, also behind later pages.
        const double right = eng::view_x() + eng::view_w();
        for (int k = 0; k < powerups; ++k) {
            // The random places, 100 to 300 past the edge and up to 250 below the guide's own y,
            // keep the six from arriving as one clump.
            const double px = right + eng::random_range(100, 300);
            const double py = y + eng::random_range(0, 250);
            eng::instance_create<o_powerupx>(px, py);
        }
    }
    if (tut_index < tut_indexmax) {
        // Raised before the formation test below, which reads the new index: page 2 sets maingun
        // to 0, page 3 to 1 and page 4 to 2.
        tut_index += 1;
        set_alarm(page_alarm, page_time);
        // Each wing-formation page opens with the craft in the formation it describes.
        if (tut_index >= 2 && tut_index <= 4) g.maingun = tut_index - 2;
    } else {
        // The index stays on the last page, so its text remains up for these 30 frames until the
        // room changes.
        set_alarm(end_alarm, 30);
    }
}

void o_tut_basics::draw_gui() {
    if (const std::optional<hint_frame_box> b = draw_pages(pages, ta().f000b, 1)) draw_skip_label(*b);
}

void register_tutorial(eng::registry& r) { r.add<o_tut_basics>("o_tut_basics"); }

}  // namespace game
