#pragma once
// MIDI learn on the panel: learning a new assignment and forgetting one, for the
// user-interface thread, over the learned controllers that the note rules' thread
// runs (midi/learned_controllers.h). Its controls are the panel's learnable ones.
#include "midi/learned_controllers.h"

class MidiLearn : public LearnedControllers {
 public:
  explicit MidiLearn(CSynthEngine& engine);

  // The next learnable controller is assigned to control (an index of
  // LearnableControls()); replaces an earlier learning.
  void BeginLearning(int control);
  // True when a learning was waiting (and is now given up).
  bool CancelLearning();
  int Learning() const { return m_learning.load(std::memory_order_relaxed); }

  void Forget(int control) { Unassign(control); }
};
