#include "plugin/tinkertone_plugin.h"

#include <lv2/atom/util.h>

#include <cstring>
#include <limits>

#include "engine/panel_start_state.h"
#include "midi/render_at_events.h"

TinkertonePlugin::TinkertonePlugin(int sampleRate, LV2_URID midiEvent) : m_midiEvent(midiEvent) {
  ApplyPanelStart(m_engine);
  m_engine.NoteOff();  // silent until the first note
  m_engine.SetSampleRate(sampleRate);
  const auto ports = AllControlPorts();
  for (int i = 0; i < kControlCount; ++i) {
    m_applied[i] = ports[i].current(m_engine, m_rules);
    m_seen[i] = std::numeric_limits<float>::quiet_NaN();
  }
}

void TinkertonePlugin::Connect(uint32_t port, void* data) {
  if (port == kPortMidiIn) {
    m_midiIn = static_cast<const LV2_Atom_Sequence*>(data);
  } else if (port == kPortOut1) {
    m_out1 = static_cast<float*>(data);
  } else if (port == kPortOut2) {
    m_out2 = static_cast<float*>(data);
  } else if (port - kPortFirstControl < static_cast<uint32_t>(kControlCount)) {
    m_controls[port - kPortFirstControl] = static_cast<const float*>(data);
  }
}

void TinkertonePlugin::Activate() { m_rules.EndAllNotes(); }

void TinkertonePlugin::ApplyChangedControls() {
  const auto ports = AllControlPorts();
  for (int i = 0; i < kControlCount; ++i) {
    if (!m_controls[i]) continue;
    const float raw = *m_controls[i];
    if (raw == m_seen[i]) continue;
    m_seen[i] = raw;
    const float v = ControlValue(ports[i], raw, m_applied[i]);
    if (v == m_applied[i]) continue;  // an unchanged port never overrides what a note set
    m_applied[i] = v;
    ports[i].apply(m_engine, m_rules, v);
  }
}

void TinkertonePlugin::Run(uint32_t frames) {
  // Control ports hold one value for the whole run, so one check at its start is
  // the same as one at every event.
  ApplyChangedControls();
  const unsigned char* at = nullptr;
  const unsigned char* end = nullptr;
  if (m_midiIn) {
    // Read through copies: some hosts (jalv 1.6) hand the sequence on a 4-byte
    // boundary, where its 64-bit event times cannot be read in place.
    const auto* base = reinterpret_cast<const unsigned char*>(m_midiIn);
    LV2_Atom sequence;
    std::memcpy(&sequence, base, sizeof sequence);
    at = base + sizeof(LV2_Atom) + sizeof(LV2_Atom_Sequence_Body);
    end = base + sizeof(LV2_Atom) + sequence.size;
  }
  // The sequence's MIDI events in order; other atoms are passed over.
  const auto next = [&](TimedMidiMessage* message) {
    while (at != nullptr && at + sizeof(LV2_Atom_Event) <= end) {
      LV2_Atom_Event event;
      std::memcpy(&event, at, sizeof event);
      const unsigned char* data = at + sizeof event;
      if (data + event.body.size > end) break;
      at = data + lv2_atom_pad_size(event.body.size);
      if (event.body.type != m_midiEvent) continue;
      const int64_t time = event.time.frames;
      const auto frame = static_cast<uint32_t>(time < 0 ? 0 : time > frames ? frames : time);
      *message = {frame, data, static_cast<int>(event.body.size)};
      return true;
    }
    return false;
  };
  RenderAtMidiEvents(m_engine, m_rules, m_out1, m_out2, frames, next);
}
