#pragma once
// The panel's controls a MIDI controller can be assigned to: every slider and every
// radio group. The sound parameters' come from their rows (parameter_controls.h),
// in table order, the tuning pair as its two sliders; then output volume and pitch.
// Each has the positions of its control and the engine call of its row's setter, so
// that a learned controller gives the engine exactly what the hand gives.
#include <span>

#include "midi/learned_controllers.h"

std::span<const LearnableControl> LearnableControls();
// Index into LearnableControls() of the control with id (a choice group's first
// button), or -1.
int LearnableIndexOfId(int id);
// The index of the control the panel item id belongs to (any button of a group), or -1.
int LearnableIndexOfItem(int itemId);
