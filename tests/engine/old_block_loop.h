#pragma once
// The engine's former block loop, kept as the twin test's oracle.

#include "engine/random_generator.h"
#include "engine/synth_engine.h"

namespace old_block_loop {

// What CSynthEngine::Render did, on e's fields, drawing from random.
void Render(CSynthEngine& e, CRandomGenerator& random, float* channel1, float* channel2, int frameCount);

}  // namespace old_block_loop
