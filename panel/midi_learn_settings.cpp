#include "panel/midi_learn_settings.h"

#include <string_view>
#include <utility>

#include "panel/learnable_controls.h"
#include "panel/midi_learn.h"
#include "platform/settings/settings.h"

namespace {

// A plain decimal of at most digits digits, without leading zeros, or -1.
int ParseDecimal(std::string_view text, size_t digits) {
  if (text.empty() || text.size() > digits || (text.size() > 1 && text[0] == '0')) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void RestoreMidiLearn(const char* organisation, const char* application, MidiLearn& learn,
                      std::vector<std::string>* warnings) {
  ProfileEntries entries;
  if (!ReadProfileSection(organisation, application, kMidiLearnSection, &entries)) return;
  for (const auto& [name, value] : entries) {
    const std::string where = "[" + std::string(kMidiLearnSection) + "] " + name + ": ";
    const int controller = name.size() > 2 && name.compare(0, 2, "cc") == 0
                               ? ParseDecimal(std::string_view(name).substr(2), 3)
                               : -1;
    if (controller < 0 || controller >= MidiLearn::kControllerCount) {
      warnings->push_back(where + "not a controller ccN with N from 0 to 127");
      continue;
    }
    if (!MidiLearn::IsLearnable(controller)) {
      warnings->push_back(where + "controller " + std::to_string(controller) + " cannot be learned");
      continue;
    }
    const int control = LearnableIndexOfId(ParseDecimal(value, 4));
    if (control < 0) {
      warnings->push_back(where + "'" + value + "' is not the id of a slider or choice group");
      continue;
    }
    if (learn.ControllerOf(control) != MidiLearn::kNone) {
      warnings->push_back(where + "control " + value + " already has controller " +
                          std::to_string(learn.ControllerOf(control)));
      continue;
    }
    learn.Assign(controller, control);
  }
}

bool SaveMidiLearn(const char* organisation, const char* application, const MidiLearn& learn) {
  std::vector<ProfileEdit> edits;
  for (int controller = 0; controller < MidiLearn::kControllerCount; ++controller) {
    const int control = learn.ControlOf(controller);
    ProfileEdit& edit = edits.emplace_back(ProfileEdit{"cc" + std::to_string(controller), std::nullopt});
    if (control != MidiLearn::kNone)
      edit.value = std::to_string(LearnableControls()[static_cast<size_t>(control)].id);
  }
  return EditProfileSection(organisation, application, kMidiLearnSection, edits) != 0;
}
