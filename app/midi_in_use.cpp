#include "app/midi_in_use.h"

#include <cstdio>
#include <string>

#include "platform/settings/settings.h"

void MidiInUse::Begin(const MidiOptions& options, const MidiOptionOrigins& origins, const char* organisation,
                      const char* application) {
  m_options = options;
  m_origins = origins;
  m_organisation = organisation;
  m_application = application;
}

// The rules' command is queued before the file is written: whoever sees the line
// knows the rules have it coming.
void MidiInUse::SetChannel(int channel) {
  const std::string text = channel == NoteRules::kOmni ? "omni" : std::to_string(channel);
  std::string error;
  if (!ApplyMidiOption(&m_options, "channel", text, &error)) return;
  m_keys.SetChannel(m_options.channel);
  m_origins.channel.clear();
  Keep("channel", text);
}

void MidiInUse::SetBendRange(int semitones) {
  const std::string text = std::to_string(semitones);
  std::string error;
  if (!ApplyMidiOption(&m_options, "bend_range", text, &error)) return;
  m_keys.SetBendRange(m_options.bendRange);
  m_origins.bendRange.clear();
  Keep("bend_range", text);
}

// The settings layer changes only this entry's line.
void MidiInUse::Keep(const char* key, const std::string& value) {
  if (m_organisation == nullptr || m_application == nullptr) return;
  if (WriteProfileSetting(m_organisation, m_application, kMidiSettingsSection, key, value.c_str()) == 0) {
    std::fprintf(stderr, "tinkertone: the settings file could not keep [%s] %s=%s\n", kMidiSettingsSection,
                 key, value.c_str());
  }
}

CQuilletDlg::MidiMenu PanelMidiMenu(MidiInUse& midi) {
  CQuilletDlg::MidiMenu menu;
  menu.heard = [](void* context) {
    const MidiInUse& in = *static_cast<MidiInUse*>(context);
    const std::string& origin = in.Origins().bendRange;
    return CQuilletDlg::MidiHeard{in.Options().channel, in.Options().bendRange,
                                  origin.empty() ? "settings" : origin};
  };
  menu.setChannel = [](void* context, int channel) { static_cast<MidiInUse*>(context)->SetChannel(channel); };
  menu.setBendRange = [](void* context, int semitones) {
    static_cast<MidiInUse*>(context)->SetBendRange(semitones);
  };
  menu.panic = [](void* context) { static_cast<MidiInUse*>(context)->Panic(); };
  menu.context = &midi;
  return menu;
}
