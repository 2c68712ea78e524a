#pragma once
// The settings file on disk. It is touched only when it is a regular file (or a
// symbolic link to one) of at most kMaxProfileBytes, or does not exist yet: a FIFO
// there would hang the caller, a huge file stall it, and a link to a device would
// see the device replaced. A file past the limit is reported once on standard error.
#include <functional>
#include <string>
#include <string_view>

constexpr long long kMaxProfileBytes = 64 * 1024;

enum class ProfileFileRead { kMissing, kRead, kRefused };

// Reads the file at path into *text (left empty unless kRead).
ProfileFileRead ReadProfileFile(const std::string& path, std::string* text);

// Replaces the file at path by what change makes of its text (of "" when there is
// none yet). Nothing is written when the text stays the same; otherwise a complete
// copy is written beside it, flushed to the disk and renamed over it, keeping its
// permissions; a symbolic link stays a link and its target is replaced. Writers
// in this and other processes take turns. False when it is refused or not written.
bool ChangeProfileFile(const std::string& path, const std::function<std::string(std::string_view)>& change);
