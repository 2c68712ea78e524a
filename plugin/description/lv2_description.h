#pragma once
// The plugin bundle's description, made from the table of sound parameters and
// the factory bank: the plugin with its ports and port groups, one preset each,
// and the manifest that lists them. Each piece is a function of its own, so that a
// new property of the plugin is one more line in one place.
#include <string>
#include <vector>

#include "presets/preset.h"

struct BankPreset {
  std::string fileStem;  // "01-vibrato-lead": the preset's number and name, as its URI ends
  Preset preset;
};

// "01-Vibrato Lead.tinkertone" -> "01-vibrato-lead": [a-z0-9_-] only.
std::string PresetUriPart(const std::string& fileName);
std::string PresetUri(const BankPreset& preset);
std::string PresetFileName(const BankPreset& preset);  // "preset-01-vibrato-lead.ttl"

std::string PluginDescription();  // tinkertone.ttl
std::string PresetDescription(const BankPreset& preset);
std::string ManifestDescription(const std::vector<BankPreset>& bank);
