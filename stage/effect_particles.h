// The particle work of the effects: the spark burst's shared emitter and the runtime's
// ready-made small explosion. Kept apart so the effects read as what they do.
#pragma once
#include "engine/types.h"

namespace game::effect_particles {

// Places `zprt_screenfx1_em` at (x, y) and bursts n `zprt_screenfx1` sparks there.
void spark_burst(double x, double y, int n);
// Resets the spark emitter (at room end).
void spark_reset();
// The runtime's small ready-made explosion at (x, y), tinted.
void readymade_explosion(double x, double y, eng::colour tint);

// Counts kept for tests and benchmarks: sparks asked for and ready-made explosions started.
struct effect_particle_counts {
    long long sparks = 0;
    long long explosions = 0;
};
effect_particle_counts& effect_particle_stats();

}  // namespace game::effect_particles
