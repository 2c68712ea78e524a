#include "presets/preset_bank.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/module/module.h"
#include "text/utf8.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// PREFIX/share/tinkertone/presets for a program in PREFIX/bin.
std::string InstalledBeside() {
  char exe[4096];
  if (GetModuleFileName(exe, sizeof exe) == 0) return {};
  std::string dir(exe);
  for (int up = 0; up < 2; ++up) {
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    dir.resize(slash);
  }
  return dir + "/share/tinkertone/presets";
}

}  // namespace

std::string PresetBankDirectory() {
  if (const char* env = std::getenv("TINKERTONE_PRESET_DIR"); env && *env) return env;
  if (const std::string installed = InstalledBeside(); !installed.empty() && IsFolder(installed))
    return installed;
  if (IsFolder(TINKERTONE_SOURCE_PRESET_DIR)) return TINKERTONE_SOURCE_PRESET_DIR;
  return TINKERTONE_INSTALL_PRESET_DIR;
}

namespace {

// NN of NN-name.tinkertone: two or three digits and a dash; -1 for a name without.
int FileNumber(const std::string& name) {
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits < 2 || digits > 3 || digits == name.size() || name[digits] != '-') return -1;
  return std::stoi(name.substr(0, digits));
}

// Each file's program number from the names alone, before any is read: -1 where a
// file is left out, with the reason in `problems`.
std::vector<int> NumberFiles(const std::string& dir, const std::vector<std::string>& names,
                             std::vector<std::string>& problems) {
  std::vector<int> numbers(names.size(), -1);
  const bool numbered =
      std::any_of(names.begin(), names.end(), [](const std::string& name) { return FileNumber(name) >= 0; });
  if (!numbered) {
    for (size_t i = 0; i < names.size() && i < kMaxBankPresets; ++i) numbers[i] = static_cast<int>(i);
    if (names.size() > kMaxBankPresets)
      problems.push_back(EscapeControls(dir) + ": more than " + std::to_string(kMaxBankPresets) +
                         " presets; the rest are left out");
    return numbers;
  }
  std::vector<const std::string*> owner(kMaxBankPresets, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    // Named in a warning each, escaped: a line feed in a name must not forge a line.
    const std::string path = EscapeControls(dir + "/" + names[i]);
    const int number = FileNumber(names[i]);
    if (number < 0) {
      problems.push_back(path + ": not numbered as the other files of the bank are (NN-name" +
                         kPresetExtension + "); left out");
    } else if (number >= kMaxBankPresets) {
      problems.push_back(path + ": numbered above " + std::to_string(kMaxBankPresets - 1) +
                         ", beyond a Program Change; left out");
    } else if (owner[number] != nullptr) {
      problems.push_back(path + ": a second file numbered " + std::to_string(number) + " (" +
                         EscapeControls(*owner[number]) + " is the first); left out");
    } else {
      owner[number] = &names[i];
      numbers[i] = number;
    }
  }
  return numbers;
}

}  // namespace

PresetBank LoadPresetBank(const std::string& dir) {
  PresetBank bank;
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(kPresetExtension) && name.front() != '.') names.push_back(name);
  }
  if (error) {
    bank.problems.push_back(EscapeControls(dir) + ": " + error.message());
    return bank;
  }
  std::sort(names.begin(), names.end());
  const std::vector<int> numbers = NumberFiles(dir, names, bank.problems);
  // Sized by the names, so that a last file that cannot be read still leaves a gap.
  int end = 0;
  for (const int number : numbers) end = std::max(end, number + 1);
  bank.sounds.resize(static_cast<size_t>(end));
  for (size_t i = 0; i < names.size(); ++i) {
    if (numbers[i] < 0) continue;
    const std::string path = dir + "/" + names[i];
    PresetRead read = ReadPresetFile(path);
    if (!read.ok) {
      bank.problems.push_back(read.error);
      continue;
    }
    bank.sounds[static_cast<size_t>(numbers[i])] = BankSound{path, std::move(read.preset)};
  }
  return bank;
}

std::vector<std::optional<SoundValues>> ProgramValues(const PresetBank& bank) {
  std::vector<std::optional<SoundValues>> values;
  for (const std::optional<BankSound>& sound : bank.sounds)
    values.push_back(sound ? std::optional(sound->preset.values) : std::nullopt);
  return values;
}
