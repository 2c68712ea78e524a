#pragma once
// The panel's controls a MIDI controller can be assigned to: every slider and every
// choice group. Each entry says how many positions the control has and makes the
// engine call that moving the control to a position makes, so that a learned
// controller gives the engine exactly what the hand gives. Plain arithmetic and
// engine setters only: the sound thread runs it.
#include <span>

class CSynthEngine;
class MidiLearn;

enum class LearnableKind { kSlider, kChoice };

struct LearnableControl {
  int id;            // the panel's control id; a choice group's is its first button's
  const char* name;  // as the context menu and the title say it
  LearnableKind kind;
  int minimum;  // slider: its range; choice: 0 .. buttons - 1
  int maximum;
  bool lowestAtMaximum;  // vertical sliders give their lowest value at the bottom
  const int* buttons;    // choice: the buttons' ids in template order
  const int* codes;      // choice: each button's engine code
  // The engine call of moving the control to position (a choice: the button index).
  void (*apply)(CSynthEngine& engine, MidiLearn& learn, int position);
};

std::span<const LearnableControl> LearnableControls();
// Index into LearnableControls() of the control with id (a choice group's first
// button), or -1.
int LearnableIndexOfId(int id);
// The index of the control the panel item id belongs to (any button of a group), or -1.
int LearnableIndexOfItem(int itemId);

// The position a controller value (0..127) selects: round(v x (n - 1) / 127) steps
// from the lowest-value end of a slider of n positions, or button floor(v x k / 128)
// of a group of k.
int LearnedPosition(const LearnableControl& control, int value);
