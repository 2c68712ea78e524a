#include "panel/midi_learn.h"

#include "panel/learnable_controls.h"

MidiLearn::MidiLearn(CSynthEngine& engine) : LearnedControllers(engine, LearnableControls()) {}

void MidiLearn::BeginLearning(int control) {
  if (IsControl(control)) m_learning.store(control, std::memory_order_release);
}

bool MidiLearn::CancelLearning() { return m_learning.exchange(kNone, std::memory_order_acq_rel) != kNone; }
