// The craft's particle work on the shared types of the start-up's particle system: every user
// places the type's emitter over an elliptic region with a Gaussian spread and bursts there.
#include "core/game_state.h"
#include "engine/particles/particles.h"
#include "stage/player.h"

namespace game {

namespace {
void place(double emitter, double x1, double x2, double y1, double y2) {
    particles::emitter_region(int(g.tavsystem), int(emitter), x1, x2, y1, y2, particles::region::ellipse,
                              particles::distribution::gaussian);
}
}  // namespace

void fx_burst(double type, double emitter, double x1, double x2, double y1, double y2, int n) {
    if (n <= 0) return;
    place(emitter, x1, x2, y1, y2);
    particles::emitter_burst(int(g.tavsystem), int(emitter), int(type), n);
}

void fx_stream(double type, double emitter, double x1, double x2, double y1, double y2, int n) {
    place(emitter, x1, x2, y1, y2);
    particles::emitter_stream(int(g.tavsystem), int(emitter), int(type), n);
}

void fx_clear(double emitter) { particles::emitter_clear(int(g.tavsystem), int(emitter)); }

void fx_colours(double type, eng::colour birth, eng::colour half, eng::colour death) {
    particles::type_colour3(int(type), birth, half, death);
}

void fx_shape_scale(double type, fx_shape s, double xscale, double yscale) {
    particles::type_shape(int(type), s == fx_shape::ring     ? particles::shape::ring
                                     : s == fx_shape::sphere ? particles::shape::sphere
                                                             : particles::shape::circle);
    particles::type_scale(int(type), xscale, yscale);
}

}  // namespace game
