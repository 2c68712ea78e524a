#pragma once
// What an output path names before anything is written there: a file still to be
// created, an existing regular file (replaced whole once complete), or something
// else (a device, a FIFO, a socket) that can only be written in place.
#include <sys/types.h>

#include <string>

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
