#pragma once
// Which of the panel's controls shows each row of the table of sound parameters
// (engine/parameters.h), keyed by the row. The row says how its control maps a
// position (its ControlScale); here are the control's ids, the names a screen
// reader hears where they are not the row's, and how its readout writes the value.
// The initialisation's ranges and positions, the display of a sound, the handlers,
// the accessible names and values, the readouts and the MIDI-learn table are all
// read from here.
#include <span>
#include <string>

struct SoundParameter;

// Which voice modes hear a control: the others grey it.
enum class HeardIn {
  kEveryMode,
  kClassic,   // classic's own: the pitch slider, the tuning pair
  kNewModes,  // the voice pool's: poly, mono and legato
};

struct ChoiceButton {
  int id;
  const char* choice;  // what the accessible name adds to the row's: "Osc 1 Waveform: Sine"
};

struct ParameterControl {
  const char* key;  // the row's
  int id;           // its slider; a radio group's first button; the tuning pair's coarse slider
  std::span<const ChoiceButton> buttons = {};  // a radio group's, in panel order
  int oscillator = -1;             // a waveform group: the oscillator whose sliders follow the choice
  const char* name = nullptr;      // the accessible name where it is not the row's
  int fineId = 0;                  // the tuning pair's fine slider
  const char* fineName = nullptr;  // and its accessible name
  int ticFrequency = 0;            // a slider with ticks: positions between two
  int decimals = 2;                // a decimal row's readout: digits after the point
  HeardIn heardIn = HeardIn::kEveryMode;
  bool voiceMode = false;  // the voice mode's group: which controls are greyed follows its choice
};

// The sliders that show no sound parameter.
inline constexpr int kVolumePositions = 100;
inline constexpr int kPitchPositions = 1000;

// A readout's text: the value with `decimals` digits after the point, then the unit,
// if any ("3.20 Hz"); a value that rounds to zero has no sign.
std::string ReadoutText(double value, int decimals, const char* unit);
// The row's value as its slider's readout shows it: a whole number for an integer row.
std::string RowReadoutText(const SoundParameter& row, const ParameterControl& view, float value);
// The output volume's and the pitch's.
std::string VolumeReadoutText(float volume);
std::string PitchReadoutText(int hz);

// The control of the row, or nullptr when the panel has none for it.
const ParameterControl* ControlOfRow(const SoundParameter& row);

// The row a panel item shows, and which of its buttons the item is (a radio group's), or
// nullptr for an item that shows no sound parameter.
struct ShownRow {
  const SoundParameter* row = nullptr;
  const ParameterControl* control = nullptr;
  int button = -1;
};
ShownRow RowOfItem(int id);

// The sliders and the check box that show no sound parameter: pitch, output volume
// and the gate (named by its caption).
struct NonParameterControl {
  int id;
  const char* name;
  HeardIn heardIn = HeardIn::kEveryMode;
};
std::span<const NonParameterControl> NonParameterControls();
// The name of one of them, or nullptr.
const char* NonParameterName(int id);
