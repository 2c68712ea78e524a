#include "plugin/control_ports.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/parameters.h"
#include "engine/synth_engine.h"
#include "midi/note_rules.h"

namespace {

using E = CSynthEngine;
using R = NoteRules;

template <int kRow>
ControlPort SoundPort() {
  const SoundParameter& p = SoundParameters()[kRow];
  return {p.symbol,
          p.minimum,
          p.maximum,
          p.kind != ParameterKind::kDecimal,
          [](E& e, R&, float v) { SoundParameters()[kRow].set(e, v); },
          [](const E& e, const R&) { return SoundParameters()[kRow].get(e); }};
}

int Whole(float v) { return static_cast<int>(v); }  // already rounded by ControlValue

// The sound's parameters in table order, then the master level, which is CC 7's, and
// what the note rules hear.
template <int... kRows>
std::array<ControlPort, kControlPortCount> BuildPorts(std::integer_sequence<int, kRows...>) {
  return {SoundPort<kRows>()...,
          ControlPort{"master", 0, 1, false, [](E&, R& r, float v) { r.SetMasterLevel(v); },
                      [](const E&, const R& r) { return r.MasterLevel(); }},
          ControlPort{"midi_channel", NoteRules::kOmni, NoteRules::kLastChannel, true,
                      [](E&, R& r, float v) { r.SetChannel(Whole(v)); },
                      [](const E&, const R& r) { return static_cast<float>(r.Channel()); }, true},
          ControlPort{"bend_range", 0, NoteRules::kMaxBendRange, true,
                      [](E&, R& r, float v) { r.SetBendRange(Whole(v)); },
                      [](const E&, const R& r) { return static_cast<float>(r.BendRange()); }, true}};
}

static_assert(kControlPortCount == kSoundParameterCount + 3);

}  // namespace

std::span<const ControlPort> AllControlPorts() {
  static const std::array<ControlPort, kControlPortCount> ports =
      BuildPorts(std::make_integer_sequence<int, kSoundParameterCount>{});
  return ports;
}

float ControlValue(const ControlPort& port, float raw, float previous) {
  if (std::isnan(raw)) return previous;
  float v = raw < port.minimum ? port.minimum : raw > port.maximum ? port.maximum : raw;
  if (port.integer) v = std::nearbyint(v);
  return v;
}
