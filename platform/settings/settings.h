#pragma once
// The application's profile: a settings file per application, written through
// QSettings with organisation and application names. On Linux it is
// $XDG_CONFIG_HOME/<organisation>/<application>.conf (~/.config when unset).

// Writes entry = value in section and flushes it to the file. Returns 1 when the
// file was written, 0 on failure (any null or empty name, unwritable file).
int WriteProfileSetting(const char* organisation, const char* application, const char* section,
                        const char* entry, const char* value);

// Reads entry of section into value (at most size bytes with the terminator).
// Returns 1 when the entry exists and fits, 0 otherwise (no file, no entry).
int ReadProfileSetting(const char* organisation, const char* application, const char* section,
                       const char* entry, char* value, int size);
