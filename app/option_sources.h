#pragma once
// The order every program option is read in: the settings file's section, then the
// environment, then the command line. A value from the file or the environment that
// does not fit is reported on standard error and ignored, so the option keeps what
// the source before gave it; the command line's were checked when it was read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings/settings.h"

template <typename Options, typename Apply, typename EnvironmentName>
void ReadOptionSources(Options* options, const char* organisation, const char* application,
                       const char* section, std::span<const char* const> keys, Apply apply,
                       EnvironmentName environmentName,
                       const std::vector<std::pair<std::string, std::string>>& commandLine) {
  ProfileEntries stored;
  ReadProfileSection(organisation, application, section, &stored);
  for (const char* key : keys) {
    std::string error;
    const auto entry =
        std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.first == key; });
    if (entry != stored.end() && !apply(options, key, entry->second.c_str(), &error)) {
      std::fprintf(stderr, "tinkertone: settings file, [%s] %s: %s; ignored\n", section, key, error.c_str());
    }
    const char* name = environmentName(key);
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0' && !apply(options, key, value, &error)) {
      std::fprintf(stderr, "tinkertone: %s: %s; ignored\n", name, error.c_str());
    }
  }
  for (const auto& [key, value] : commandLine) {
    std::string error;
    apply(options, key, value, &error);
  }
}
