#pragma once
// MIDI learn's sound-thread half: which controller drives which of the panel's
// controls, and what a controller's value does to the engine. A controller moves
// its control as the hand would (the same scale and setter as the control's row)
// and leaves a note of the position for the panel to show. Learning and forgetting
// are the panel's (panel/midi_learn.h).
//
// OnController runs on the thread that runs the note rules (JACK's process thread):
// it takes no lock, allocates nothing and makes no system call. Every shared field
// is a 32-bit atomic.
#include <array>
#include <atomic>
#include <cstdint>
#include <span>

class CSynthEngine;
class LearnedControllers;
struct SoundParameter;

enum class LearnableKind { kSlider, kChoice };

// One control a controller can be assigned to: a slider or a radio group.
struct LearnableControl {
  int id;            // the panel's control id; a choice group's is its first button's
  const char* name;  // as the context menu and the title say it
  LearnableKind kind;
  int minimum;  // slider: its range; choice: 0 .. buttons - 1
  int maximum;
  bool lowestAtMaximum;  // vertical sliders give their lowest value at the bottom
  const int* buttons;    // choice: the buttons' ids in panel order
  // The engine call of moving the control to position (a choice: the button index).
  void (*apply)(const LearnableControl& control, CSynthEngine& engine, LearnedControllers& learned,
                int position);
  const SoundParameter* row = nullptr;  // the row it shows; nullptr for pitch and volume
};

// What moving a control makes the engine do, by what the control shows.
void ApplySliderRow(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&, int position);
void ApplyChoiceRow(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&, int position);
void ApplyCoarseTuning(const LearnableControl& control, CSynthEngine& engine, LearnedControllers& learned,
                       int position);
void ApplyFineTuning(const LearnableControl& control, CSynthEngine& engine, LearnedControllers& learned,
                     int position);
void ApplyVolume(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&, int position);
void ApplyPitch(const LearnableControl& control, CSynthEngine& engine, LearnedControllers&, int position);

// The position a controller value (0..127) selects: round(v x (n - 1) / 127) steps
// from the lowest-value end of a slider of n positions, or button floor(v x k / 128)
// of a group of k.
int LearnedPosition(const LearnableControl& control, int value);

// What controllers did since the last look: a new assignment, and which controls moved.
struct LearnedChanges {
  static constexpr int kWords = 8;
  bool assignments = false;
  std::array<uint32_t, kWords> moved{};
  bool Moved(int control) const { return (moved[static_cast<size_t>(control / 32)] >> (control % 32)) & 1u; }
};

class LearnedControllers {
 public:
  static constexpr int kControllerCount = 128;
  static constexpr int kNone = -1;
  static constexpr int kMaxControls = 32 * LearnedChanges::kWords;

  // controls must outlive this object; beyond kMaxControls they are not learnable.
  LearnedControllers(CSynthEngine& engine, std::span<const LearnableControl> controls);
  LearnedControllers(const LearnedControllers&) = delete;
  LearnedControllers& operator=(const LearnedControllers&) = delete;

  // Bank select, data entry, parameter numbers and the channel-mode messages are
  // hosts' own business and are never learned.
  static bool IsLearnable(int controller);

  // The sound thread's part: true when the controller was taken (learned now, or
  // assigned), false to leave it its own meaning.
  bool OnController(int controller, int value);

  // control gets controller, which leaves any control it drove, and control leaves
  // any controller it had. False for a controller that is not learnable.
  bool Assign(int controller, int control);
  int ControllerOf(int control) const;
  int ControlOf(int controller) const;

  // The tuning sliders' positions, which a learned tuning controller combines with;
  // the panel keeps them as the hand moves the sliders.
  void SetCoarseTuningPosition(int position) { m_coarse.store(position, std::memory_order_relaxed); }
  void SetFineTuningPosition(int position) { m_fine.store(position, std::memory_order_relaxed); }
  int CoarseTuningPosition() const { return m_coarse.load(std::memory_order_relaxed); }
  int FineTuningPosition() const { return m_fine.load(std::memory_order_relaxed); }

  // What happened since the last call, cleared.
  LearnedChanges TakeChanges();
  // The position a controller last gave control.
  int MovedPosition(int control) const;

 protected:
  bool IsControl(int control) const { return control >= 0 && control < static_cast<int>(m_controls.size()); }
  void Unassign(int control);

  // The control the next learnable controller is assigned to, or kNone; the panel sets it.
  std::atomic<int> m_learning{kNone};

 private:
  void Move(int control, int value);

  CSynthEngine& m_engine;
  std::span<const LearnableControl> m_controls;
  std::array<std::atomic<int>, kControllerCount> m_controlOf;
  std::array<std::atomic<int>, kMaxControls> m_moved;
  std::atomic<int> m_coarse;
  std::atomic<int> m_fine;
  std::atomic<uint32_t> m_assignmentsChanged{0};
  std::array<std::atomic<uint32_t>, LearnedChanges::kWords> m_movedChanges{};
};
