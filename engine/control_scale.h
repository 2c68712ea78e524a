#pragma once
// How a control shows a value: its kind, its positions, and the conversions
// between a position and the engine's value. Vertical sliders have their minimum
// at the top, so they are read from the bottom up; every slider step is 1/100 of
// the engine's unit. Intermediates are double, results are rounded to float or
// truncated toward zero, so that the panel, the learned controllers and the
// engine agree to the bit on what a position means. Plain arithmetic: any thread,
// the sound threads included, may use it.
#include <span>

enum class ControlKind {
  kVertical,  // a vertical slider of 0..positions, read (positions - p) / 100
  kPan,       // a horizontal slider of -100..100, read p / 100
  kTuning,    // the coarse and fine tuning sliders, which make one whole number together
  kChoice,    // a radio group: button k stands for codes[k]
  kMapped,    // a vertical slider of 0..positions with a mapping of its own, valueAt
};

struct ControlScale {
  ControlKind kind;
  int positions = 0;                         // kVertical, kMapped: the range's maximum (its minimum is 0)
  std::span<const int> codes;                // kChoice: each button's code, in panel order
  float (*valueAt)(int position) = nullptr;  // kMapped: the value at a position, lowest at the bottom
};

// The tuning sliders' ranges: 0..1000 and 0..50, centred on no detune.
inline constexpr int kCoarseTuningPositions = 1000;
inline constexpr int kFineTuningPositions = 50;

// Value of a vertical slider at `position` with range maximum `rangeMax`.
inline float VerticalSliderValue(int rangeMax, int position) {
  return static_cast<float>(static_cast<double>(rangeMax - position) / 100.0);
}

// The envelope's time sliders, from the bottom: 1 ms steps to 0.1 s, 10 ms steps
// to 1 s, 100 ms steps to 10 s at the top.
inline constexpr int kEnvelopeTimePositions = 280;
inline float EnvelopeTimeAt(int position) {
  const int height = kEnvelopeTimePositions - position;
  if (height <= 100) return static_cast<float>(height / 1000.0);
  if (height <= 190) return static_cast<float>((height - 90) / 100.0);
  return static_cast<float>((height - 180) / 10.0);
}

// Value of a pan slider (range -100..100, left end -1).
inline float PanSliderValue(int position) {
  return static_cast<float>(static_cast<double>(position) / 100.0);
}

// Position of a vertical slider whose top stands for `top` (1, 2, 4 or 20).
inline int VerticalSliderPosition(double top, float engineValue) {
  return static_cast<int>((top - static_cast<double>(engineValue)) * 100.0);
}

inline int PanSliderPosition(float pan) { return static_cast<int>(static_cast<double>(pan) * 100.0); }

// Detune in Hz from the coarse and fine tuning sliders: each one's centre is 0
// and its top is its largest offset.
inline int TuningDetune(int coarseMax, int coarsePosition, int fineMax, int finePosition) {
  return (coarseMax - coarseMax / 2 - coarsePosition) + (fineMax - fineMax / 2 - finePosition);
}

// The pitch slider's lowest positions all mean the engine's floor.
inline int PitchFromPosition(int position) {
  double x = static_cast<double>(static_cast<float>(position));
  if (x < 20.0) x = 0.0;
  return static_cast<int>(x);
}

// The position in minimum..maximum whose value (valueAt) lies nearest to `value`;
// the lower position on a tie.
template <class ValueAt>
int NearestPosition(int minimum, int maximum, double value, ValueAt valueAt) {
  int best = minimum;
  double bestDistance = -1.0;
  for (int position = minimum; position <= maximum; ++position) {
    const double at = static_cast<double>(valueAt(position));
    const double distance = at > value ? at - value : value - at;
    if (bestDistance < 0.0 || distance < bestDistance) {
      best = position;
      bestDistance = distance;
    }
  }
  return best;
}

// The tuning positions that TuningDetune turns back into `detune`: the coarse
// slider as near its centre offset as its range allows, the fine one the rest.
struct TuningPositions {
  int coarse;
  int fine;
};
inline TuningPositions TuningPositionsFor(int detune, int coarseMax, int fineMax) {
  const int coarseCentre = coarseMax - coarseMax / 2;
  const int fineCentre = fineMax - fineMax / 2;
  int coarse = coarseCentre - detune;
  if (coarse < 0) coarse = 0;
  if (coarse > coarseMax) coarse = coarseMax;
  return {coarse, fineCentre - (detune - (coarseCentre - coarse))};
}
