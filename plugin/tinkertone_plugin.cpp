#include "plugin/tinkertone_plugin.h"

#include <lv2/atom/util.h>

#include "engine/panel_start_state.h"

CTinkertonePlugin::CTinkertonePlugin(int sampleRate, LV2_URID midiEvent) : m_midiEvent(midiEvent) {
  ApplyPanelStart(m_engine);
  m_engine.NoteOff();  // silent until the first note
  m_engine.SetSampleRate(sampleRate);
  const auto ports = AllControlPorts();
  for (int i = 0; i < kControlCount; ++i) m_applied[i] = ports[i].current(m_engine, m_rules);
}

void CTinkertonePlugin::Connect(uint32_t port, void* data) {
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

void CTinkertonePlugin::Activate() { m_rules.EndAllNotes(); }

void CTinkertonePlugin::ApplyChangedControls() {
  const auto ports = AllControlPorts();
  for (int i = 0; i < kControlCount; ++i) {
    if (!m_controls[i]) continue;
    const float v = ControlValue(ports[i], *m_controls[i], m_applied[i]);
    if (v == m_applied[i]) continue;  // an unchanged port never overrides what a note set
    m_applied[i] = v;
    ports[i].apply(m_engine, m_rules, v);
  }
}

void CTinkertonePlugin::Render(uint32_t from, uint32_t to) {
  // An empty piece would still end a glide: the engine's glide runs once per Render.
  if (to <= from) return;
  m_engine.Render(m_out1 ? m_out1 + from : nullptr, m_out2 ? m_out2 + from : nullptr,
                  static_cast<int>(to - from));
}

void CTinkertonePlugin::Run(uint32_t frames) {
  // Control ports hold one value for the whole run, so one check at its start is
  // the same as one at every event.
  ApplyChangedControls();
  uint32_t done = 0;
  if (m_midiIn) {
    LV2_ATOM_SEQUENCE_FOREACH(m_midiIn, event) {
      const int64_t at = event->time.frames;
      const uint32_t frame = at < done ? done : at > frames ? frames : static_cast<uint32_t>(at);
      Render(done, frame);
      done = frame;
      if (event->body.type == m_midiEvent) {
        m_rules.OnMessage(static_cast<const unsigned char*>(LV2_ATOM_BODY_CONST(&event->body)),
                          static_cast<int>(event->body.size));
      }
    }
  }
  Render(done, frames);
}
