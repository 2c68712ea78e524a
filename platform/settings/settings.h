#pragma once
// The application's profile: a settings file per application, named by organisation
// and application: $XDG_CONFIG_HOME/<organisation>/<application>.conf (~/.config
// when unset or not absolute). What it touches, and how it replaces the file, is in
// profile_file.h; how its text is read and edited, in profile_text.h.
//
// A read tells what it finds wrong in the section it reads (an entry given more than
// once, a refused value) in one line each on standard error.

#include "platform/settings/profile_file.h"
#include "platform/settings/profile_text.h"

// Sets entry = value in section. Returns 1 when the file holds the value, 0 on
// failure (any null or empty name, unwritable or refused file).
int WriteProfileSetting(const char* organisation, const char* application, const char* section,
                        const char* entry, const char* value);

// Makes edits, in order, in section. Returns 1 when the file holds what they make, 0
// on failure (as WriteProfileSetting).
int EditProfileSection(const char* organisation, const char* application, const char* section,
                       const std::vector<ProfileEdit>& edits);

// Every entry of section, as ReadProfileText gives them. Returns 1 when the file was
// read (also when the section is empty or absent, or there is no file), 0 for a
// refused file or name.
int ReadProfileSection(const char* organisation, const char* application, const char* section,
                       ProfileEntries* entries);
