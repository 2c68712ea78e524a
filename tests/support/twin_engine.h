#pragma once
// What an output must have played, worked out without a device: the panel's
// starting engine calls, the base conversion of a block, and the blocks a twin
// engine renders. Shared by the suites that compare played bytes with the engine.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/synth_engine.h"

// The engine calls of the front panel's initialisation, in their order: both
// oscillators on PWM, note 69 at velocity 80, both levels 0.5, 22050 Hz.
void SetPanelSound(CSynthEngine& engine);

// One block converted by COutputSource's own conversion to stereo of that width.
std::string ConvertBlock(int bitsPerSample, const float* ch1, const float* ch2, int frames);

// Blocks a twin engine renders from its start values after `setup`, converted to
// 8-bit stereo PCM as the output converts them.
std::vector<std::vector<uint8_t>> TwinBlocks(void (*setup)(CSynthEngine&), int blockCount, int frames = 2048);

// A buffer of the 8-bit silence value (127) throughout.
bool IsSilence(const std::vector<uint8_t>& bytes);
