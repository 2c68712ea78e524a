#pragma once
// The computer keyboard as a piano: which key plays which note, by the key's place
// on the keyboard (its X11 key code), whatever the layout; the letters are those of
// a US layout. The bottom letter row and the row above it play two octaves from
// middle C, the black keys one row up; keypad minus and plus shift them an octave.
#include <span>
#include <string>

struct PianoKey {
  int keyCode;
  int note;
  const char* label;
};

std::span<const PianoKey> PianoKeys();
// The note the key plays before any octave shift, or -1.
int NoteOfKey(int keyCode);

inline constexpr int kMiddleC = 60;
inline constexpr int kLowestPianoNote = kMiddleC;
inline constexpr int kHighestPianoNote = 84;
inline constexpr int kKeypadMinus = 82;
inline constexpr int kKeypadPlus = 86;
// What the computer keyboard's keys and a click on the panel's piano strip play at.
inline constexpr int kKeyVelocity = 100;

// The panel's piano strip: four octaves up to the keyboard's highest note, moved by
// its octave shift, and kept inside MIDI's 0..127 whole.
inline constexpr int kStripLowestNote = 36;
inline constexpr int kStripHighestNote = kHighestPianoNote;
int StripLowestNote(int octaveShift);

// "C4" for note 60, "C#4" for 61: middle C is C4.
std::string NoteName(int note);
