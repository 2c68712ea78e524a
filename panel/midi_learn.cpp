#include "panel/midi_learn.h"

#include "panel/learnable_controls.h"
#include "panel/panel_ids.h"

namespace {

bool IsControl(int control) { return control >= 0 && control < static_cast<int>(LearnableControls().size()); }

const LearnableControl& Control(int control) { return LearnableControls()[static_cast<size_t>(control)]; }

// The tuning sliders start centred, as the panel puts them.
int Centre(int id) {
  const LearnableControl& control = Control(LearnableIndexOfId(id));
  return control.maximum / 2;
}

}  // namespace

MidiLearn::MidiLearn(CSynthEngine& engine)
    : m_engine(engine), m_coarse(Centre(kIdCoarseTuning)), m_fine(Centre(kIdFineTuning)) {
  for (std::atomic<int>& control : m_controlOf) control.store(kNone, std::memory_order_relaxed);
  for (std::atomic<int>& position : m_moved) position.store(0, std::memory_order_relaxed);
}

bool MidiLearn::IsLearnable(int controller) {
  if (controller < 1 || controller >= 120) return false;  // bank select; channel mode
  return controller != 6 && controller != 32 && controller != 38 && (controller < 98 || controller > 101);
}

bool MidiLearn::OnController(int controller, int value) {
  if (controller < 0 || controller >= kControllerCount || value < 0 || value > 127) return false;
  if (IsLearnable(controller) && m_learning.load(std::memory_order_relaxed) != kNone) {
    const int control = m_learning.exchange(kNone, std::memory_order_acq_rel);
    if (IsControl(control)) {
      Assign(controller, control);
      m_changes.fetch_or(kAssignmentsChanged, std::memory_order_release);
    }
  }
  const int control = m_controlOf[static_cast<size_t>(controller)].load(std::memory_order_relaxed);
  if (!IsControl(control)) return false;
  Move(control, value);
  return true;
}

void MidiLearn::Move(int control, int value) {
  const LearnableControl& entry = Control(control);
  const int position = LearnedPosition(entry, value);
  entry.apply(m_engine, *this, position);
  m_moved[static_cast<size_t>(control)].store(position, std::memory_order_relaxed);
  m_changes.fetch_or(1u << control, std::memory_order_release);
}

void MidiLearn::BeginLearning(int control) {
  if (IsControl(control)) m_learning.store(control, std::memory_order_release);
}

bool MidiLearn::CancelLearning() { return m_learning.exchange(kNone, std::memory_order_acq_rel) != kNone; }

bool MidiLearn::Assign(int controller, int control) {
  if (!IsLearnable(controller) || !IsControl(control)) return false;
  for (std::atomic<int>& each : m_controlOf) {
    int expected = control;
    each.compare_exchange_strong(expected, kNone, std::memory_order_relaxed);
  }
  m_controlOf[static_cast<size_t>(controller)].store(control, std::memory_order_release);
  return true;
}

void MidiLearn::Forget(int control) {
  for (std::atomic<int>& each : m_controlOf) {
    int expected = control;
    each.compare_exchange_strong(expected, kNone, std::memory_order_relaxed);
  }
}

int MidiLearn::ControllerOf(int control) const {
  for (int controller = 0; controller < kControllerCount; ++controller) {
    if (m_controlOf[static_cast<size_t>(controller)].load(std::memory_order_relaxed) == control)
      return controller;
  }
  return kNone;
}

int MidiLearn::ControlOf(int controller) const {
  if (controller < 0 || controller >= kControllerCount) return kNone;
  return m_controlOf[static_cast<size_t>(controller)].load(std::memory_order_relaxed);
}

int MidiLearn::MovedPosition(int control) const {
  return IsControl(control) ? m_moved[static_cast<size_t>(control)].load(std::memory_order_relaxed) : 0;
}
