// The file's path is worked out at each call, so that a change of XDG_CONFIG_HOME
// counts from the next call on.
#include "platform/settings/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
  if (!IsEmpty(xdg) && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (IsEmpty(home)) {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr && !IsEmpty(user->pw_dir) ? user->pw_dir : "/";
  }
  return std::string(home) + "/.config";
}

std::string OrganisationDirectory(const char* organisation) { return ConfigDirectory() + "/" + organisation; }

std::string SettingsFile(const char* organisation, const char* application) {
  return OrganisationDirectory(organisation) + "/" + application + ".conf";
}

}  // namespace

int WriteProfileSetting(const char* organisation, const char* application, const char* section,
                        const char* entry, const char* value) {
  if (IsEmpty(entry)) return 0;
  return EditProfileSection(organisation, application, section,
                            {ProfileEdit{entry, std::string(value != nullptr ? value : "")}});
}

int EditProfileSection(const char* organisation, const char* application, const char* section,
                       const std::vector<ProfileEdit>& edits) {
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section)) return 0;
  for (const ProfileEdit& edit : edits) {
    if (edit.entry.empty()) return 0;
  }
  std::error_code error;
  std::filesystem::create_directories(OrganisationDirectory(organisation), error);
  if (error) return 0;
  const bool changed = ChangeProfileFile(SettingsFile(organisation, application), [&](std::string_view text) {
    std::string edited(text);
    for (const ProfileEdit& edit : edits) edited = EditProfileText(edited, section, edit);
    return edited;
  });
  return changed ? 1 : 0;
}

int ReadProfileSection(const char* organisation, const char* application, const char* section,
                       ProfileEntries* entries) {
  entries->clear();
  if (IsEmpty(organisation) || IsEmpty(application) || IsEmpty(section)) return 0;
  const std::string path = SettingsFile(organisation, application);
  std::string text;
  const ProfileFileRead found = ReadProfileFile(path, &text);
  if (found == ProfileFileRead::kRefused) return 0;
  std::vector<std::string> warnings;
  *entries = ReadProfileText(text, section, &warnings);
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "Settings file %s, %s\n", path.c_str(), warning.c_str());
  }
  return 1;
}
