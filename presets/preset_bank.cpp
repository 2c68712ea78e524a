#include "presets/preset_bank.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/module/module.h"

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

PresetBank LoadPresetBank(const std::string& dir) {
  PresetBank bank;
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(kPresetExtension) && name.front() != '.') names.push_back(name);
  }
  if (error) {
    bank.problems.push_back(dir + ": " + error.message());
    return bank;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (static_cast<int>(bank.presets.size()) == kMaxBankPresets) {
      bank.problems.push_back(dir + ": more than " + std::to_string(kMaxBankPresets) +
                              " presets; the rest are left out");
      break;
    }
    const std::string path = dir + "/" + name;
    PresetRead read = ReadPresetFile(path);
    if (!read.ok) {
      bank.problems.push_back(read.error);
      continue;
    }
    bank.presets.push_back(std::move(read.preset));
    bank.files.push_back(path);
  }
  return bank;
}
