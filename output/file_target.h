#pragma once
// What an output path names before anything is written there: a file still to be
// created, an existing regular file (replaced whole once complete), or something
// else (a device, a FIFO, a socket) that can only be written in place.
#include <sys/types.h>

#include <string>
#include <string_view>

struct FileTarget {
  enum class Kind { Missing, Regular, Special };
  Kind kind = Kind::Missing;
  std::string path;        // with its final symbolic links followed: a link stays, its target is written
  mode_t permissions = 0;  // a regular file's rwx bits, for the file that replaces it
};

// 0 with `target` filled, or the errno that refuses the path: EISDIR for a
// directory, EACCES for a regular file its user may not write, ELOOP for a loop
// of links.
int ExamineFileTarget(const std::string& path, FileTarget& target);

// Creates a new file beside `target.path` under a short temporary name (never an
// existing one), with the permission bits of the file it is to replace, or 0666
// less the umask for a new one. `watcher`, when set, is told the name just before
// the file is made and nullptr once a failed attempt has removed it. Returns the
// open descriptor with `tempPath` set, or -1 with `error` set to the errno.
int CreateFileBeside(const FileTarget& target, void (*watcher)(const char* path), std::string& tempPath,
                     int& error);

// Writes `bytes` as the whole new content of the regular file at `path` (links
// followed): into a file beside it, flushed to the disk, then renamed into place,
// so that a failure leaves the old file as it was. Returns 0, or the errno; a
// device or a FIFO is refused with EINVAL.
int ReplaceFileWith(const std::string& path, std::string_view bytes);
