#pragma once
// The settings file's text: [section] headers, name = value entries, comment lines
// starting with ; or #. It is read the way the earlier store (QSettings) wrote it:
// names may be %-escaped ([MIDI%20Learn] is [MIDI Learn]), values quoted and
// \-escaped, an unquoted ; ends a value. Edits change only the lines of the entries
// they change, so every other byte a person wrote stays.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One change to a section: entry set to value, or (no value) every line of entry removed.
struct ProfileEdit {
  std::string entry;
  std::optional<std::string> value;
};

// Name and value pairs, in the order of their lines.
using ProfileEntries = std::vector<std::pair<std::string, std::string>>;

// The entries of section, in every block of it where its header is given more than
// once, in the order of their lines. An entry given more than once counts by its
// last line (as the earlier store read it); a typed value of the earlier store,
// @Name(...) such as @ByteArray(...) or @Variant(...), is refused and its entry left
// out. Each of those is told in one line in *warnings, naming the line numbers.
ProfileEntries ReadProfileText(std::string_view text, std::string_view section,
                               std::vector<std::string>* warnings);

// text with edit made in section. A set entry's last line (the one read) gets the new
// value, keeping what is around the value on it; an entry not there yet goes after
// the section's last entry, and a section not there yet at the end of the text. An
// entry that reads as the value already leaves the text as it is.
std::string EditProfileText(std::string_view text, std::string_view section, const ProfileEdit& edit);
