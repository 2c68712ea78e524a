#pragma once
// MIDI learn: which controller drives which of the panel's controls, and the
// learning of a new assignment. A controller moves its control as the hand would
// (see learnable_controls.h) and leaves a note of the position for the panel to show.
//
// OnController runs on the thread that runs the note rules (JACK's process thread):
// it takes no lock, allocates nothing and makes no system call. Everything else is
// for the user-interface thread. Every shared field is a 32-bit atomic.
#include <array>
#include <atomic>

class CSynthEngine;

class MidiLearn {
 public:
  static constexpr int kControllerCount = 128;
  static constexpr int kNone = -1;
  // The bit of TakeChanges for a new assignment made by OnController; the lower bits
  // are the controls (by index) that a controller moved.
  static constexpr unsigned kAssignmentsChanged = 1u << 31;

  explicit MidiLearn(CSynthEngine& engine);
  MidiLearn(const MidiLearn&) = delete;
  MidiLearn& operator=(const MidiLearn&) = delete;

  // Bank select, data entry, parameter numbers and the channel-mode messages are
  // hosts' own business and are never learned.
  static bool IsLearnable(int controller);

  // The sound thread's part: true when the controller was taken (learned now, or
  // assigned), false to leave it its own meaning.
  bool OnController(int controller, int value);

  // The next learnable controller is assigned to control (an index of
  // LearnableControls()); replaces an earlier learning.
  void BeginLearning(int control);
  // True when a learning was waiting (and is now given up).
  bool CancelLearning();
  int Learning() const { return m_learning.load(std::memory_order_relaxed); }

  // control gets controller, which leaves any control it drove, and control leaves
  // any controller it had. False for a controller that is not learnable.
  bool Assign(int controller, int control);
  void Forget(int control);
  int ControllerOf(int control) const;
  int ControlOf(int controller) const;

  // The tuning sliders' positions, which a learned tuning controller combines with;
  // the panel keeps them as the hand moves the sliders.
  void SetCoarseTuningPosition(int position) { m_coarse.store(position, std::memory_order_relaxed); }
  void SetFineTuningPosition(int position) { m_fine.store(position, std::memory_order_relaxed); }
  int CoarseTuningPosition() const { return m_coarse.load(std::memory_order_relaxed); }
  int FineTuningPosition() const { return m_fine.load(std::memory_order_relaxed); }

  // The bits gathered since the last call, cleared.
  unsigned TakeChanges() { return m_changes.exchange(0, std::memory_order_acquire); }
  // The position a controller last gave control.
  int MovedPosition(int control) const;

 private:
  void Move(int control, int value);

  CSynthEngine& m_engine;
  std::array<std::atomic<int>, kControllerCount> m_controlOf;
  std::array<std::atomic<int>, 32> m_moved;
  std::atomic<int> m_learning{kNone};
  std::atomic<int> m_coarse;
  std::atomic<int> m_fine;
  std::atomic<unsigned> m_changes{0};
};
