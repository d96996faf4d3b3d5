// The look of a stage beyond its enemies: parallax clouds and streaks, the world's planet in the
// background, the view picture holder, the shock ring that bends the picture around an explosion
// or a weapon change, the radial blur of the Windows desktop and the scanline overlay.
//
// The level data places the clouds, the planet, the holder, the blur and the overlay; shock
// rings are made by name (`obj_effects_shockring`) by the desktop controller at room start, the
// craft's laser and the explosion pack, and the maker sets nothing on them.
//
// How the pictures travel. View 0 is the play field. Where the picture holder lives (not on
// Android and Windows Phone), view 0 draws into its render target `surf`; a shock ring drawn in
// view 0 bends what has been drawn there so far, and one drawn through another view bends
// view 0's finished picture. On the Windows desktop the radial blur makes view 1 draw into its
// own target `surface2` (so the room's view 1 must show the play field for the blur to be seen).
// After the views, before the GUI layer, the pictures reach the display: the holder's at view
// 0's place, then the blur's over it through `shader0` at the room's origin. They are shown
// from there, not by the objects' drawing passes, so that a freeze (which stops every drawing
// handler but the freezer's) still shows the stage under the pause menu or a dialog.
//
// The targets cover their view's port rather than the whole room: a long stage room would
// otherwise ask for a texture wider than the device allows. Room points map into them through
// the view's place and port, which in the stages is the identity.
#pragma once
#include "engine/gfx/draw.h"
#include "engine/instance.h"

namespace game {

// Registers the scenery types (called from the stage registration list).
void register_scenery(eng::registry& r);

// Tilts the play field's view by a screen shake (0 puts it straight). On the desktop view 1
// shows the play field through the blur, drawn over view 0's picture: it tilts with view 0, or
// the blurred picture would hide the shake.
void tilt_play_field(double degrees);

// ---- clouds -------------------------------------------------------------------------------------

// A cloud hanging from the top of the view: random look and depth; while within 2000 px of the
// view it rushes left at the stage's speed and rises as the craft sinks; once it has left the
// range on the left it jumps 3200 px to the right instead of being made anew. A cloud never
// drawn creeps left at 1 px per frame. Its logic runs in its drawing passes.
struct o_cloud : eng::instance {
    int din = 0;         // 1 once drawn inside its range
    double tracked = 0;  // the craft's height as the cloud last saw it
    void create() override;
    void draw() override;
    void room_end() override;
};

// A streak cloud: fainter, stretched up to 10 times, mirrored or flattened to a thin line, and
// without the height tracking.
struct o_cloudfast : eng::instance {
    int schiebe = 0;  // 1 once drawn inside its range
    void create() override;
    void draw() override;
    void room_end() override;
};

// ---- the background planet ----------------------------------------------------------------------

// The current world's planet, drifting left: a bigger one looks nearer, moves faster and is
// more opaque.
struct o_fx_planet : eng::instance {
    double size = 1;
    void create() override;
};

// The planet sprite of a world (0 to 7); none outside.
eng::sprite_id planet_sprite(int world);

// ---- the view picture holder --------------------------------------------------------------------

// Holds view 0's picture in a render target the shock rings sample. Made again whenever the
// device loses it; freed at room end.
struct obj_effects_surface : eng::instance {
    int surf = -1;
    void create() override;
    void draw() override;
    void room_end() override;
};

// ---- the shock ring -----------------------------------------------------------------------------

// A band 100 px wide around a circle growing by 5 px per drawing pass, showing the picture
// pushed outward by (360 - radius) / 5 and blending into the undisturbed picture at both edges.
// Made only on the Windows desktop and iOS, above 25 fps, while a picture holder exists; ends
// at 360 px (72 passes) or its 100-frame timer.
struct obj_effects_shockring : eng::instance {
    static constexpr double r_max = 360, growth = 5, ww = 50;
    static constexpr int pairs = 16;  // vertex pairs, 24 degrees apart, the last closing the ring
    double radius = 0;
    // The picture taken at creation and the map from room points to its texture coordinates:
    // u = ux * x + u0, v = vy * y + v0.
    gfx::texture tex;
    double ux = 0, u0 = 0, vy = 0, v0 = 0;
    void create() override;
    void draw() override;
    void alarm(int n) override;
    // Takes the holder's picture: the target's and texture's sizes and view 0's place in it.
    void take_picture(const obj_effects_surface& holder);
};

// ---- the radial blur ----------------------------------------------------------------------------

// Windows desktop only: view 1 draws into `surface2`, which is shown blurred around the pointer
// and brightened; both grow while Brask mode lasts, the glow also with the running combo.
struct o_rad0 : eng::instance {
    int surface2 = -1;
    double blur = 0.03, bright = 0.3;
    double origin_x = 0.5, origin_y = 0.5;  // the blur's centre, as fractions of the target
    bool fresh = false;  // the target was made again in this frame: nothing is shown
    void create() override;
    void draw() override;
    void room_end() override;
};

// ---- the scanline overlay -----------------------------------------------------------------------

// Moving scanlines over the view: the overlay's picture stretched over the view through
// `shader_scanlines`, its time rising by 0.04 per drawing pass.
struct o_scanlinesxx : eng::instance {
    double move = 0;
    void draw() override;
};

}  // namespace game
