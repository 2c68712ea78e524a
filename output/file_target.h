#pragma once
// What an output path names before anything is written there: a file still to be
// created, an existing regular file (replaced whole once complete, or, where other
// names share it, overwritten in place once complete), something else (a device, a
// FIFO, a socket) that can only be written in place, or an open descriptor of this
// process (/dev/stdout, /dev/fd/N, /proc/self/fd/N), which is written through the
// descriptor and never by a path.
#include <sys/types.h>

#include <string>
#include <string_view>

struct FileTarget {
  enum class Kind {
    Missing,
    Regular,            // replaced by a finished file renamed over it
    SharedRegular,      // a regular file with other hard links: overwritten in place
    Special,            // a device or FIFO: written in place
    DescriptorStream,   // a descriptor on a pipe, socket or terminal: written as a stream
    DescriptorRegular,  // a descriptor on a regular file: the finished file copied into it
  };
  Kind kind = Kind::Missing;
  std::string path;        // with its final symbolic links followed: a link stays, its target is written
  mode_t permissions = 0;  // a regular file's rwx bits, for the file that replaces it
  uid_t owner = 0;         // a regular file's owner and group, kept where the process may
  gid_t group = 0;
  int descriptor = -1;  // the descriptor named, for the Descriptor kinds
  bool append = false;  // that descriptor is in append mode
};

// 0 with `target` filled, or the errno that refuses the path: EISDIR for a
// directory, EACCES for a regular file its user may not write, ELOOP for a loop
// of links, EBADF for a descriptor that is not open for writing.
int ExamineFileTarget(const std::string& path, FileTarget& target);

// Creates a new file beside `target.path` under a short temporary name (never an
// existing one), open for reading and writing, with the permission bits (and,
// where the process may set them, the owner and group) of the file it is to
// replace, or 0666 less the umask for a new one. `watcher`, when set, is told the name just before
// the file is made and nullptr once a failed attempt has removed it. Returns the
// open descriptor with `tempPath` set, or -1 with `error` set to the errno.
int CreateFileBeside(const FileTarget& target, void (*watcher)(const char* path), std::string& tempPath,
                     int& error);

// Copies the whole of the file open at `from`, from its start, into `to`: appended
// when `append`, otherwise written from `to`'s offset with whatever followed cut
// off. Returns 0, or the errno.
int CopyFileInto(int from, int to, bool append);

// Writes `bytes` as the whole new content of the regular file at `path` (links
// followed): into a file beside it, flushed to the disk, then renamed into place,
// so that a failure leaves the old file as it was; a file with other hard links is
// instead overwritten in place from that complete copy, so that all its names see
// the new content. Returns 0, or the errno; a device, a FIFO or a descriptor's
// name is refused with EINVAL.
int ReplaceFileWith(const std::string& path, std::string_view bytes);
