#pragma once
// The application's profile: a settings file per application, written through
// QSettings with organisation and application names. On Linux it is
// $XDG_CONFIG_HOME/<organisation>/<application>.conf (~/.config when unset).
//
// The store reads the whole file before it writes or reads a value, and replaces
// what it writes with a new file. So it touches the file only when it is a regular
// file (or a symbolic link to one) of at most kMaxProfileBytes, or does not exist
// yet: a FIFO there would hang the caller, a huge file stall it, and a link to a
// device would see the device replaced. Anything else is left alone; a file past the
// limit is reported once on standard error, naming the limit.

#include <string>
#include <utility>
#include <vector>

constexpr long long kMaxProfileBytes = 64 * 1024;

// Writes entry = value in section and flushes it to the file; a value the file
// already holds leaves the file untouched, byte for byte. Returns 1 when the file
// holds the value, 0 on failure (any null or empty name, unwritable or refused file).
int WriteProfileSetting(const char* organisation, const char* application, const char* section,
                        const char* entry, const char* value);

// Every entry of section, in the store's order (by name), as name and value pairs.
// Returns 1 when the file was read (also when the section is empty or absent), 0
// for a refused file.
int ReadProfileSection(const char* organisation, const char* application, const char* section,
                       std::vector<std::pair<std::string, std::string>>* entries);

// Replaces section with exactly entries (none removes it) and flushes the file.
// Returns 1 when written, 0 on failure.
int WriteProfileSection(const char* organisation, const char* application, const char* section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

// Reads entry of section into value (at most size bytes with the terminator).
// Returns 1 when the entry exists and fits, 0 otherwise (no file, a refused file,
// no entry): the caller then uses its default.
int ReadProfileSetting(const char* organisation, const char* application, const char* section,
                       const char* entry, char* value, int size);
