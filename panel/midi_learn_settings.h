#pragma once
// The learned assignments in the settings file: section [MIDI Learn], one entry
// ccN = ID per assignment, N the controller (0..127) and ID the panel's control id
// (a choice group's first button).
#include <string>
#include <vector>

class MidiLearn;

constexpr const char* kMidiLearnSection = "MIDI Learn";

// Assigns what the settings file of organisation/application holds, entries in the
// order of their lines. Each entry that cannot be taken (not ccN with N from 0 to
// 127 written plainly, a controller that is not learnable, an unknown control, a
// control an earlier entry named) is skipped, with one line saying why in *warnings.
void RestoreMidiLearn(const char* organisation, const char* application, MidiLearn& learn,
                      std::vector<std::string>* warnings);

// Makes the section's entries cc0 ... cc127 learn's assignments: an assigned
// controller's line holds its control, an unassigned one's lines go; every other
// line stays. False when the file was not written.
bool SaveMidiLearn(const char* organisation, const char* application, const MidiLearn& learn);
