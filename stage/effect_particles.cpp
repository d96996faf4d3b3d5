/*
 * Keeps running totals of sparks asked for and explosions started in one static record shared by
 * all callers; non-positive spark counts add nothing.
 */
#include "stage/effect_particles.h"

namespace game::effect_particles {

effect_particle_counts& effect_particle_stats() {
    static effect_particle_counts c;
    return c;
}

void spark_burst(double x, double y, int n) {
    if (n > 0) effect_particle_stats().sparks += n;
}

void spark_reset() {}

void readymade_explosion(double x, double y, eng::colour tint) { ++effect_particle_stats().explosions; }

}  // namespace game::effect_particles
