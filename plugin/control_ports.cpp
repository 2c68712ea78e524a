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

using Ports = std::array<ControlPort, kControlPortCount>;

// An index outside the ports, or taken twice, leaves a port out: the bundle's tests
// name it.
void Place(Ports& ports, uint32_t index, const ControlPort& port) {
  if (index < kPortFirstControl || index - kPortFirstControl >= ports.size()) return;
  ControlPort& slot = ports[index - kPortFirstControl];
  if (slot.symbol != nullptr) return;
  slot = port;
  // What the note rules hear, and every later row: a host may leave it unconnected.
  slot.connectionOptional = index > kPortMaster;
}

// Each row at its index, and the master level, which is CC 7's, and what the note
// rules hear at theirs.
template <int... kRows>
Ports BuildPorts(std::integer_sequence<int, kRows...>) {
  Ports ports{};
  (Place(ports, SoundParameters()[kRows].port, SoundPort<kRows>()), ...);
  Place(ports, kPortMaster,
        {"master", 0, 1, false, [](E&, R& r, float v) { r.SetMasterLevel(v); },
         [](const E&, const R& r) { return r.MasterLevel(); }});
  Place(ports, kPortMidiChannel,
        {"midi_channel", NoteRules::kOmni, NoteRules::kLastChannel, true,
         [](E&, R& r, float v) { r.SetChannel(Whole(v)); },
         [](const E&, const R& r) { return static_cast<float>(r.Channel()); }});
  Place(ports, kPortBendRange,
        {"bend_range", 0, NoteRules::kMaxBendRange, true, [](E&, R& r, float v) { r.SetBendRange(Whole(v)); },
         [](const E&, const R& r) { return static_cast<float>(r.BendRange()); }});
  return ports;
}

}  // namespace

std::span<const ControlPort> AllControlPorts() {
  static const Ports ports = BuildPorts(std::make_integer_sequence<int, kSoundParameterCount>{});
  return ports;
}

float ControlValue(const ControlPort& port, float raw, float previous) {
  if (std::isnan(raw)) return previous;
  float v = raw < port.minimum ? port.minimum : raw > port.maximum ? port.maximum : raw;
  if (port.integer) v = std::nearbyint(v);
  return v;
}
