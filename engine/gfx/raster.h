// Sprite and background pictures, drawn on the CPU from the recipes of the manifests. The same
// pictures give the precise collision masks, so logic runs without a window collide exactly as
// a drawn game does. Drawing is deterministic: the same recipe gives the same pixels, seeded by
// the sprite's name, on every run and every machine.
//
// ============================================================================================
// THE RECIPE LANGUAGE
// ============================================================================================
// A `sprite` or `background` record of a manifest is followed by indented recipe lines. They are
// painted in order, each over the ones before (painter's order), separately for every frame.
//
//   sprite sp_mine 48 48 24 24 frames 2 mask precise
//     circle 0 0 16 fill 6a2a1a rim 2 1a0808 bevel 5 0.5
//     repeat 6
//     poly -3 -15 3 -15 0 -23 fill d06030
//     repeat 1
//     circle 0 0 6 fill ff5020|ffffff glow 8 ff8040 0.7 add
//
// Coordinates are pixels, x to the right, y DOWN, measured from the sprite's origin (the XORIG
// YORIG of its record; a background's top-left corner). Angles are degrees, counter-clockwise as
// the game turns things (90 points up). Sizes are pixels.
//
// --- Values --------------------------------------------------------------------------------
// Any number may change with the frame index, for idle cycles, hit frames, spins and growth:
//   12        the same on every frame
//   a..b      a on the first frame, b on the last, in even steps        (growth, fades)
//   a~b       a cycle: a on frame 0, b half-way, back to a after the last (seamless idle loops)
//   a|b|c     by frame: a on frame 0, b on frame 1, c on frame 2 and every later frame
//   a?b       a seeded random number between a and b, the same on every frame; each copy of a
//             `scatter` rolls its own
// Colours are 6 or 8 hex digits, rrggbb or rrggbbaa, WITHOUT '#' ('#' starts a comment), or
// the words white, black, none. Colours vary like numbers: ff4020|ffffff, 203040..80c0ff,
// 3060a0~80e0ff, c08020?ffd060.
//
// --- Frame filter ---------------------------------------------------------------------------
// A line that starts with @LIST is drawn only on the listed frames: @1   @0,2   @1-3   @2- (2 on).
// Hit frames are usually the idle picture plus a filtered flash:  @1 fill fill white alpha 0.45 atop
//
// --- Shapes (positional numbers first, then options) ---------------------------------------
//   circle X Y R
//   ellipse X Y RX RY
//   ring X Y R W                 a band W wide centred on the circle of radius R
//   rect X Y W H                 centred on X Y
//   rrect X Y W H R              centred, corner radius R
//   poly X1 Y1 X2 Y2 X3 Y3 ...   a polygon (three points or more; crossings fill even-odd)
//   line X1 Y1 X2 Y2 W           a stroke W wide with round ends
//   path W X1 Y1 X2 Y2 ...       a stroke W wide through the points, round joints
//   star X Y N RO RI             N points of radius RO, notches at radius RI
//   fill                         the whole picture (backdrops, bars, the darkening veil); the
//                                placement lines below do not move it
//   scatter N X Y W H SHAPE...   the shape N times, each at a seeded random point of the box
//                                centred on X Y, W by H; the shape's coordinates are relative
//                                to that point and its a?b values roll anew for each copy
//
// Shape options, in any order:
//   fill C                 solid colour (default white)
//   lin C1 C2 [C3..] [A]   linear gradient across the shape, C1 at the back of direction A and
//                          the last colour at its front; A defaults to 270 (C1 top, last bottom)
//   rad C1 C2 [C3..] [X Y] radial gradient, C1 at the centre to the last colour at the edge;
//                          X Y moves the centre within the shape's box (-1..1 each)
//   alpha A                opacity 0..1
//   add                    adds light instead of painting over: glows, flames, energy
//   cut                    erases what lies under the shape (holes, slits, cut-outs)
//   atop                   paints only over what is already there, keeping the outline: the
//                          hit flash of a sprite is   @1 fill fill ffffff alpha 0.45 atop
//   soft S                 feathers the edge over S pixels (default 1: a clean anti-aliased edge)
//   glow R [C] [A]         a halo R pixels wide around the shape, colour C (default: the fill's
//                          first colour) at opacity A (default 0.6), under the shape
//   rim W C                a border W pixels wide outside the shape in colour C (the dark rim
//                          that makes bullets read on every background)
//   outline W              only a stroke W wide along the edge
//   rot A                  turns the shape about its own centre
//   bevel W A              lights the edge W pixels deep from the top left and shades it at the
//                          bottom right, by A (0..1): plated metal, raised panels
//   grain A                fine seeded speckle of strength A (0..1): rock, rust, worn paint
//   mottle A S             soft blotches of strength A and size S pixels
//
// --- State lines (they apply to every later line, until changed) ----------------------------
//   transform [move X Y] [rot A] [scale S | scale SX SY]
//                          later shapes are scaled, then turned about the origin, then moved;
//                          `transform` alone resets. With frame values it animates whole sprites:
//                          transform rot 0..345   spins a 24-frame sprite once round
//   mirror y|x|xy|none     also draws every later shape mirrored: y flips top and bottom (the
//                          craft and most enemies are symmetric about their flight line), x flips
//                          left and right
//   repeat N [A]           draws every later shape N times, turned A degrees each (default 360/N),
//                          about the origin: rotors, spikes, mines, gears. `repeat 1` ends it
//   seed N                 changes the random stream of later lines (a different star field)
//
// --- Big ops ---------------------------------------------------------------------------------
//   planet X Y R [options] a lit sphere of radius R:
//       surface C1 C2 ..   colour ramp over the surface noise (default grey)
//       noise S            feature scale (default 3; more is finer)
//       bands N            the surface as N latitude bands, warped by the noise (gas, dunes)
//       sea L C            noise below L (0..1) is sea of colour C, with a glint of light
//       craters N          N seeded craters
//       caps C             polar caps of colour C
//       clouds A           a white cloud layer of opacity A
//       emit C             the low ground glows C, also on the night side (lava)
//       light A            light from angle A (default 135, the top left)
//       night A            brightness of the unlit side (default 0.06)
//       atmo C W           an atmosphere of colour C, a halo W pixels wide
//       turn A             turns the surface about the polar axis (per-frame: a spinning globe)
//       alpha A
//   stars N [options]      N stars over the whole picture; they wrap at the edges, so tiled
//                          backgrounds show no seam:
//       size A B           radius range in pixels (default 0.4 1.2)
//       colour C1 C2 ..    each star takes one of the colours (default white)
//       alpha A B          brightness range (default 0.4 1)
//       flare P            share P (0..1) of stars that get a four-point flare
//       glow               a faint halo round every star
//   nebula [options]       a cloud over the whole picture, seamless when tiled both ways:
//       colour C1 C2 ..    colour ramp from the thin to the dense parts (default 203060 6080c0)
//       scale S            cloud cells across the picture's width (default 3)
//       octaves N          detail levels 1..7 (default 5)
//       cover C            share of the sky covered, 0..1 (default 0.5)
//       warp W             how much the cloud swirls (default 0.6)
//       alpha A            peak opacity (default 0.8)
//       add                adds its light
//       detail K           noise sampled every K pixels and smoothed (default 8; 1 to 2 for small sprites)
//
// --- Cost -----------------------------------------------------------------------------------
// The work grows with the pixels near an edge: rims, bevels, outlines and glows widen the band
// that is worked pixel by pixel, so a wide glow on a big shape is the dearest thing there is;
// deep inside an opaque fill is nearly free. Frames whose lines begin alike share the painting
// of those lines, so put what a frame changes last (hit flashes, @ filters, per-frame colours).
// A sprite without recipe lines shows as a pale disc until it gets its art.
//
// Palette of the game (keep it coherent): space 05060c..141a30; the player's craft and shots
// cyan and white (40e0ff, 9ff4ff, e8fcff, hull 6a8aa8 / 2a3a50); enemies warm (hull 7a3020,
// 4a1c14, paint d06030, e89040, lights ff5020); bullets ff3020 / ffe040 cores with a 1a0404 rim;
// coins gold (ffd040, b07010); bosses dark iron 3a2a2a with red ff2030 and violet a040ff lights.
// ============================================================================================
#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets.h"

namespace gfx {

// An RGBA picture, 8 bits a channel, straight (not premultiplied) alpha, rows top to bottom.
struct image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::uint8_t alpha(int x, int y) const { return rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3]; }
};

// Every frame of a sprite, from its recipe.
std::vector<image> render_sprite(const eng::sprite_info& s);
// A background picture, from its recipe.
image render_background(const eng::background_info& b);

// Every frame of the sprites all[from..], the same pictures as render_sprite's, rendered on
// several threads at once (the start-up's atlas). threads 0: as many as the machine has, up to 8.
std::vector<std::vector<image>> render_sprites(const std::vector<eng::sprite_info>& all, std::size_t from = 0,
                                               unsigned threads = 0);

// Checks a recipe without drawing it; throws eng::data_error at the first bad line.
void check_recipe(const std::vector<eng::data_line>& recipe);
// Checks the recipe of every sprite and background of the database (the validation run).
void check_all_recipes(const eng::asset_db& db);

// Fills a sprite's precise masks from its pictures (alpha above half).
void build_precise_mask(eng::sprite_info& s);

}  // namespace gfx
