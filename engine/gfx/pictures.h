// Pictures made ahead of their first use. As a room is entered, the texture pages it names and
// the backgrounds of its layers start drawing on worker threads, while the room's instances are
// created (and, at start-up, while the window and its OpenGL context are made); the frame that
// first shows them only waits for what is left and uploads it. Rooms draw from the common page
// and the pages they name; the backend lets go of what no room has wanted for a while.
//
// Nothing is drawn ahead for logic runs: preparing starts only once drawing is expected (the
// program says so before its window opens) or a drawing backend is in place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/atlas.h"
#include "engine/types.h"

namespace gfx::pictures {

// The program will draw (a window or offscreen screenshots): prepare pictures from now on.
void expect_drawing(bool on);

// The page groups of the sprites now in the asset database, and a number that changes (never
// to 0) whenever they are made anew.
const atlas::grouping& groups();
std::uint64_t groups_serial();

// A room is entered that names these pages and shows these backgrounds on its layers.
void room_entered(const std::vector<std::string>& pages, const std::vector<eng::background_id>& layers);
// A room is coming (the world select shows the stage its button starts): its pages and layer
// pictures start drawing, so entering it only uploads them. What was drawn ahead for another room that did
// not come is dropped once done.
void room_ahead(const std::vector<std::string>& pages, const std::vector<eng::background_id>& layers);
// What the current room wants: group numbers, the common group first, and its layer backgrounds.
const std::vector<int>& wanted_pages();
const std::vector<eng::background_id>& wanted_backgrounds();
// Counts the rooms entered, so the backend sees when the wanted pictures change.
std::uint64_t room_serial();

// Starts drawing a group's pages or a background with the recipe drawer, unless that is under
// way or done.
void prepare_page(int group);
void prepare_background(eng::background_id b);
// The pictures, waiting for them when they are being drawn and drawing them here when nobody
// asked in time; ownership passes to the caller. A page set drawn for another page size is
// drawn again.
atlas::page_set take_page(int group, int page_size);
image take_background(eng::background_id b);  // premultiplied

// A group's pages drawn here and now by the given drawer (a test's own pictures; empty: the recipe
// drawer), laid out as drawing ahead lays them out.
atlas::page_set draw_page(int group, int page_size, const atlas::sprite_drawer& draw);

// Waits until everything being drawn ahead is done, keeping it (a benchmark's fair start).
void finish_ahead();
// The pages and backgrounds drawn ahead or being drawn, not yet taken by the backend.
std::size_t held_ahead();

// Waits for everything under way and drops what is ready (a new asset database, a test's end).
void forget_all();

// The page size drawing ahead assumes: GL 3.3 contexts here take 4096-pixel textures.
constexpr int default_page_size = 4096;
// The common page keeps a block this size clear for the glyphs of texts, so texts and sprites
// draw from one texture; the backend fills it as characters are first drawn. A room's texts take
// 30 to 200 of its rows, a long run through every room a few hundred; more go to pages of glyphs
// of their own.
constexpr int glyph_block_w = 1024, glyph_block_h = 512;

}  // namespace gfx::pictures
