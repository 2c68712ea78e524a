#include "midi/learned_controllers.h"

#include <algorithm>

#include "engine/control_scale.h"
#include "engine/output_level.h"
#include "engine/parameters.h"
#include "engine/synth_engine.h"

namespace {

float SliderValue(const LearnableControl& control, int position) {
  const ControlScale& scale = control.row->control;
  if (scale.kind == ControlKind::kPan) return PanSliderValue(position);
  if (scale.kind == ControlKind::kMapped) return scale.valueAt(position);
  return VerticalSliderValue(control.maximum, position);
}

void ApplyDetune(const LearnableControl& control, CSynthEngine& engine, const LearnedControllers& learned) {
  const int detune = TuningDetune(kCoarseTuningPositions, learned.CoarseTuningPosition(),
                                  kFineTuningPositions, learned.FineTuningPosition());
  control.row->set(engine, static_cast<float>(detune));
}

}  // namespace

void ApplySliderRow(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&,
                    int position) {
  control.row->set(engine, SliderValue(control, position));
}

void ApplyChoiceRow(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&,
                    int position) {
  control.row->set(engine, static_cast<float>(control.row->control.codes[static_cast<size_t>(position)]));
}

void ApplyCoarseTuning(const LearnableControl& control, CSynthEngine& engine, LearnedControllers& learned,
                       int position) {
  learned.SetCoarseTuningPosition(position);
  ApplyDetune(control, engine, learned);
}

void ApplyFineTuning(const LearnableControl& control, CSynthEngine& engine, LearnedControllers& learned,
                     int position) {
  learned.SetFineTuningPosition(position);
  ApplyDetune(control, engine, learned);
}

void ApplyVolume(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&, int position) {
  SetOutputLevel(engine, VerticalSliderValue(control.maximum, position));
}

void ApplyPitch(const LearnableControl&, CSynthEngine& engine, LearnedControllers&, int position) {
  engine.SetFrequency(PitchFromPosition(position));
}

// Integers throughout; no step count here is a multiple of 127, so no value lies
// exactly half-way and rounding half up is rounding to nearest.
int LearnedPosition(const LearnableControl& control, int value) {
  const int steps = control.maximum - control.minimum;
  if (control.kind == LearnableKind::kChoice) return value * (steps + 1) / 128;
  const int offset = (2 * value * steps + 127) / 254;
  return control.lowestAtMaximum ? control.maximum - offset : control.minimum + offset;
}

// The tuning sliders start centred, as the panel puts them.
LearnedControllers::LearnedControllers(CSynthEngine& engine, std::span<const LearnableControl> controls)
    : m_engine(engine),
      m_controls(controls.first(std::min(controls.size(), static_cast<size_t>(kMaxControls)))),
      m_coarse(kCoarseTuningPositions / 2),
      m_fine(kFineTuningPositions / 2) {
  for (std::atomic<int>& control : m_controlOf) control.store(kNone, std::memory_order_relaxed);
  for (std::atomic<int>& position : m_moved) position.store(0, std::memory_order_relaxed);
}

bool LearnedControllers::IsLearnable(int controller) {
  if (controller < 1 || controller >= 120) return false;  // bank select; channel mode
  return controller != 6 && controller != 32 && controller != 38 && (controller < 98 || controller > 101);
}

bool LearnedControllers::OnController(int controller, int value) {
  if (controller < 0 || controller >= kControllerCount || value < 0 || value > 127) return false;
  if (IsLearnable(controller) && m_learning.load(std::memory_order_relaxed) != kNone) {
    const int control = m_learning.exchange(kNone, std::memory_order_acq_rel);
    if (IsControl(control)) {
      Assign(controller, control);
      m_assignmentsChanged.store(1, std::memory_order_release);
    }
  }
  const int control = m_controlOf[static_cast<size_t>(controller)].load(std::memory_order_relaxed);
  if (!IsControl(control)) return false;
  Move(control, value);
  return true;
}

void LearnedControllers::Move(int control, int value) {
  const LearnableControl& entry = m_controls[static_cast<size_t>(control)];
  const int position = LearnedPosition(entry, value);
  entry.apply(entry, m_engine, *this, position);
  m_moved[static_cast<size_t>(control)].store(position, std::memory_order_relaxed);
  m_movedChanges[static_cast<size_t>(control / 32)].fetch_or(1u << (control % 32), std::memory_order_release);
}

bool LearnedControllers::Assign(int controller, int control) {
  if (!IsLearnable(controller) || !IsControl(control)) return false;
  Unassign(control);
  m_controlOf[static_cast<size_t>(controller)].store(control, std::memory_order_release);
  return true;
}

void LearnedControllers::Unassign(int control) {
  for (std::atomic<int>& each : m_controlOf) {
    int expected = control;
    each.compare_exchange_strong(expected, kNone, std::memory_order_relaxed);
  }
}

int LearnedControllers::ControllerOf(int control) const {
  for (int controller = 0; controller < kControllerCount; ++controller) {
    if (m_controlOf[static_cast<size_t>(controller)].load(std::memory_order_relaxed) == control)
      return controller;
  }
  return kNone;
}

int LearnedControllers::ControlOf(int controller) const {
  if (controller < 0 || controller >= kControllerCount) return kNone;
  return m_controlOf[static_cast<size_t>(controller)].load(std::memory_order_relaxed);
}

LearnedChanges LearnedControllers::TakeChanges() {
  LearnedChanges changes;
  changes.assignments = m_assignmentsChanged.exchange(0, std::memory_order_acquire) != 0;
  for (size_t word = 0; word < changes.moved.size(); ++word)
    changes.moved[word] = m_movedChanges[word].exchange(0, std::memory_order_acquire);
  return changes;
}

int LearnedControllers::MovedPosition(int control) const {
  return IsControl(control) ? m_moved[static_cast<size_t>(control)].load(std::memory_order_relaxed) : 0;
}
