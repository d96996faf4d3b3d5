/*
 * Shows paged hint panels that bring the room to a halt while they stand. Constant tables hold the
 * texts and options; a panel type picks its table through def() and may refuse to appear through
 * opens(), mostly by testing and spending a once-flag. The shared base does the rest: creation
 * starts the pages and sets two alarms, one to freeze the other instances and one to turn pages,
 * and presses can turn pages sooner. Timed and pressed endings both go through close(), which
 * wakes the frozen instances.
 */
#include "frontend/hints.h"

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/runtime.h"

namespace game {

namespace {

struct hint_assets {
    eng::font_id f000b = eng::assets().font("fnt000b");
};
// Built at the first call, so the font is looked up when drawing needs it and not during static
// initialisation.
const hint_assets& ha() {
    static hint_assets a;
    return a;
}

eng::sprite_id icon(const char* name) { return name ? eng::assets().sprite(name) : eng::no_resource; }

// ---- the pages ----------------------------------------------------------------------------------

constexpr const char* bonus_body =
    "After each beaten boss you get access#to the bonus stage simulator.#"
    "Earn enough credits there#to buy new ship upgrades!";
// The first two entries are identical, so turning from one to the other changes nothing on screen.
const panel_page bonus_pages[] = {
    {"Bossfight Bonusstage", bonus_body},
    {"Bossfight Bonusstage", bonus_body},
    {"Bonusstage Tutorial", "Collect the cash and the BLUE kombo balls.#Evade the RED kombo killer balls!##Good luck!"},
};

const panel_page spider_pages[] = {
    {"New Enemy Type",
     "A new Dozid brain ship type is coming.#It fires dangerous spider drones.#Destroy them with your core laser!"},
    {"Spider Drones", "A spider drone that collides#with your core does heavy damage."},
    {"Spider Drones", "Switch your wing formation quickly#and use the core laser#to avoid the damage!"},
};

// The 5000 repeats o_xbut_rate::reward as plain text, so the two have to be changed together.
const panel_page rate_pages[] = {
    {"Rate Drakmoor",
     "Do you like Drakmoor? Please rate the game!#A rating earns you 5000 extra credits#"
     "through the free credits option in the hangar."},
    {"Extra Coins", "Get 2500 more credits for watching#a sponsored game trailer.#There is a daily limit."},
    {"New Features",
     "You reach these features in the hangar#through the FREE CREDITS button.##Thanks for your support!"},
};

// The fire mode changes with the right mouse button on the desktop and by double tap elsewhere.
constexpr const char* upgrade_body = "Your core and your wings are weak now.#Collect money and buy upgrades!";
const panel_page reminder_pages_desktop[] = {
    {"Reminder",
     "Change the fire mode#with the right mouse button.#Each fire mode has its own#strengths and weaknesses."},
    {"Upgrade", upgrade_body},
};
const panel_page reminder_pages_touch[] = {
    {"Reminder", "Change the fire mode by double tap.#Each fire mode has its own#strengths and weaknesses."},
    {"Upgrade", upgrade_body},
};

const panel_page hangar_pages[] = {
    {"HANGAR",
     "Welcome to the hangar!#Upgrade your core or your wings,#assign skill points and colonize planets."},
    {"Drones", "Get a drone pet in the upgrade store.#Drones are very powerful allies in battle."},
    {"Colonize", "A cleared planet can be colonized.#Send settlers and expand#to get extra support in battles."},
    {"Gift", "Welcome to Drakmoor!#25000 credits have been transferred#to your hangar."},
};

const panel_page nolives_pages[] = {
    {"HINTS", "Is a stage too difficult?#Change the difficulty level#or buy more upgrades."},
    {"ARMOR", "Upgrading the basic armor#is a good choice for beginners:#your craft lasts longer in battle."},
    {"DRONES", "Drones are good for defence too:#they absorb enemy bullets."},
    {"CASH",
     "Out of credits? Watch a video for credits,#complete orbit patrol missions#"
     "or repeat cleared missions#at other difficulty levels."},
};

// Fields left out keep the defaults of hint_def. C++ wants designators in the order in which the
// struct declares its members, so a new one must be placed accordingly.
const hint_def bonus_def{.pages = bonus_pages,
                         .margin = 2,
                         .left_icon = "sp_bonusball",
                         .right_icon = "sp_bonusfailball",
                         .presses_from_creation = true};
const hint_def spider_def{.pages = spider_pages,
                          .left_icon = "sp_shipx2",
                          .right_icon = "sp_spider",
                          .left_icon_stretched = true};
const hint_def rate_def{.pages = rate_pages,
                        .left_icon = "sp_shipx2",
                        .right_icon = "sp_spider",
                        .left_icon_stretched = true,
                        .keeps_stop = true};
const hint_def reminder_desktop_def{.pages = reminder_pages_desktop};
const hint_def reminder_touch_def{.pages = reminder_pages_touch};
const hint_def hangar_def{.pages = hangar_pages, .keeps_stop = true};
const hint_def nolives_def{.pages = nolives_pages};

// Sets a once-flag that is still 0; false when it was set already.
bool first_time(double& flag, double to = 1, double from = 0) {
    // With `from` and `to` one flag can serve a chain of panels: g.hintson goes from 0 to 1 for
    // the hangar panel and from 1 to 2 for o_tut_nolives.
    if (flag != from) return false;
    flag = to;
    return true;
}

}  // namespace

// ---- the shared behaviour -----------------------------------------------------------------------

void hint_panel::create() {
    // opens() may spend a flag or raise a counter, so it is to be asked just once per creation. A
    // refused panel leaves before any alarm is set and so never freezes the room.
    if (!opens()) {
        destroy();
        return;
    }
    start_pages(def().pages.size());
    readynow = 0;
    left_icon_ = icon(def().left_icon);
    right_icon_ = icon(def().right_icon);
    // The freeze comes 20 frames before the first page alarm, so the room already stands still
    // when the panel becomes ready.
    set_alarm(freeze_alarm, 20);
    set_alarm(page_alarm, 40);
}

void hint_panel::alarm(int n) {
    switch (n) {
        case freeze_alarm:
            // From here on only the panel runs; the room controller and its tick stand still too.
            eng::instance_deactivate_all(this);
            break;
        case page_alarm:
            readynow = 1;
            tut_draw = 1;
            // Arriving at the last index still sets a full page_time; only the firing after that
            // takes the other branch. The last page therefore stands for page_time plus 30 frames
            // if nobody presses.
            if (tut_index < tut_indexmax) {
                tut_index += 1;
                set_alarm(page_alarm, page_time);
            } else {
                set_alarm(close_alarm, 30);  // the last page stays meanwhile
            }
            break;
        case close_alarm:
            close();
            break;
        default:
            break;
    }
}

void hint_panel::global_pressed() {
    // Presses in the first 40 frames are dropped, so a tap left over from play does not skip a
    // page, unless the table accepts them from creation.
    if (readynow != 1 && !def().presses_from_creation) return;
    if (tut_index < tut_indexmax) {
        tut_index += 1;
        // Setting the alarm again gives the new page its full time; otherwise it would get only
        // what the page before had left.
        set_alarm(page_alarm, page_time);
        return;
    }
    last_press();
    close();
}

void hint_panel::close() {
    // Frozen instances cannot wake themselves, so this has to happen before the panel goes. When
    // an early press closes the panel before frame 20, nothing has been frozen yet and the call
    // changes nothing.
    eng::instance_activate_all();
    // Tables with keeps_stop, those of the rating and hangar panels, leave g.stop as they found
    // it.
    if (!def().keeps_stop) g.stop = 0;
    destroy();
}

void hint_panel::draw_gui() {
    const hint_def& d = def();
    const std::optional<hint_frame_box> b = draw_pages(d.pages, ha().f000b, d.margin);
    // Without a box there is no corner to place the icons by, so the icons and the skip label are
    // left out too.
    if (!b) return;
    // The icons stand at the box's two upper corners.
    const double iy = 2 * b->unit, k = b->scale;
    if (left_icon_ != eng::no_resource) {
        // A stretched icon gets a fixed size whatever its sprite measures: at a scale of 1.5 it is
        // 60 by 75. The other branch scales the sprite's own size.
        if (d.left_icon_stretched) gfx::draw_sprite_stretched(left_icon_, 0, b->left, iy, 40 * k, 50 * k);
        else gfx::draw_sprite_ext(left_icon_, 0, b->left, iy, k, k, 0, eng::c_white, gfx::get_alpha());
    }
    if (right_icon_ != eng::no_resource)
        gfx::draw_sprite_ext(right_icon_, 0, b->right, iy, k, k, 0, eng::c_white, gfx::get_alpha());
    draw_skip_label(*b);
}

// ---- the members --------------------------------------------------------------------------------

const hint_def& o_tut_bonusstage::def() const { return bonus_def; }

const hint_def& o_tut_spiderdrons::def() const { return spider_def; }
bool o_tut_spiderdrons::opens() { return first_time(g.tutdone2); }

const hint_def& o_tut_rate::def() const { return rate_def; }
// The first six creations in a run are only counted.
bool o_tut_rate::opens() {
    // From a count of 0, creations one to six raise it to 6 and are refused; the seventh reaches
    // the flag. The count then stays at 6, and the flag alone decides.
    if (g.tutcount < 6) {
        g.tutcount += 1;
        return false;
    }
    return first_time(g.tutdone4);
}
// Reached only by a press on the last page; a panel that closes by its alarm does not ask for a
// rating.
void o_tut_rate::last_press() { eng::rating_dialog(rate_question, rate_yes, rate_no, g.url_rate); }

const hint_def& o_tut_reminder::def() const {
    // def() is asked again for presses, closing and drawing, so it must keep giving the same
    // table; the platform does not change during a run.
    return eng::platform_type() == eng::platform::windows ? reminder_desktop_def : reminder_touch_def;
}
bool o_tut_reminder::opens() { return first_time(g.tutdone1); }

const hint_def& o_tut_hangar::def() const { return hangar_def; }
bool o_tut_hangar::opens() { return first_time(g.hintson, 1, 0); }

const hint_def& o_tut_nolives::def() const { return nolives_def; }
// Opens only at 1, the value the hangar panel leaves behind. At 0 the panel is refused and the
// flag stays as it is.
bool o_tut_nolives::opens() { return first_time(g.hintson, 2, 1); }

void register_hints(eng::registry& r) {
    r.add<o_tut_bonusstage>("o_tut_bonusstage");
    r.add<o_tut_spiderdrons>("o_tut_spiderdrons");
    r.add<o_tut_rate>("o_tut_rate");
    r.add<o_tut_reminder>("o_tut_reminder");
    r.add<o_tut_hangar>("o_tut_hangar");
    r.add<o_tut_nolives>("o_tut_nolives");
}

}  // namespace game
