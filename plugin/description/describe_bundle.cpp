// Writes the plugin bundle's description into BUNDLE_DIR: tinkertone.ttl from the
// table of sound parameters, one preset-*.ttl for each preset of PRESET_DIR, and the
// manifest listing them. A factory preset that cannot be read fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "plugin/description/lv2_description.h"
#include "presets/preset_bank.h"

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "describe_bundle: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: describe_bundle BUNDLE_DIR PRESET_DIR\n");
    return 2;
  }
  const std::filesystem::path bundle = argv[1];
  const PresetBank bank = LoadPresetBank(argv[2]);
  for (const std::string& problem : bank.problems)
    std::fprintf(stderr, "describe_bundle: %s\n", problem.c_str());
  if (!bank.problems.empty()) return 1;

  std::error_code error;
  std::filesystem::create_directories(bundle, error);
  // A preset removed from the bank leaves no description behind.
  for (const auto& entry : std::filesystem::directory_iterator(bundle, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("preset-") && name.ends_with(".ttl")) std::filesystem::remove(entry.path(), error);
  }
  std::vector<BankPreset> presets;
  for (const std::optional<BankSound>& sound : bank.sounds)
    if (sound) presets.push_back({std::filesystem::path(sound->file).filename().string(), sound->preset});

  bool ok = WriteText(bundle / "tinkertone.ttl", PluginDescription());
  for (const BankPreset& preset : presets)
    ok = ok && WriteText(bundle / PresetFileName(preset), PresetDescription(preset));
  ok = ok && WriteText(bundle / "manifest.ttl", ManifestDescription(presets));
  return ok ? 0 : 1;
}
