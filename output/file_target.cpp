#include "output/file_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinks = 40;

// The descriptor a name stands for: /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, /proc/thread-self/fd/N, /proc/<this process>/fd/N; -1 for any
// other name. Such a name is a link the kernel makes to the open file: followed as
// a path it would name another file (or none, for a pipe).
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string ownProc = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                    std::string("/proc/thread-self/fd/"), ownProc}) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    const char* digits = path.c_str() + prefix.size();
    if (*digits < '0' || *digits > '9') return -1;
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(digits, &end, 10);
    return *end == '\0' && errno == 0 && fd <= INT_MAX ? static_cast<int>(fd) : -1;
  }
  return -1;
}

// Follows the path's last component while it is a symbolic link; a link to a
// name that does not exist yet gives that name, as a shell's redirection would.
// It stops at a name that stands for a descriptor.
int FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (DescriptorNamed(resolved) >= 0) return 0;
    struct stat st;
    if (lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char link[PATH_MAX];
    const ssize_t n = readlink(resolved.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) == sizeof link) return ENAMETOOLONG;
    const std::string to(link, static_cast<size_t>(n));
    const size_t slash = resolved.rfind('/');
    resolved = to[0] == '/' || slash == std::string::npos ? to : resolved.substr(0, slash + 1) + to;
  }
  return ELOOP;
}

int ExamineDescriptor(int fd, FileTarget& target) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  if ((flags & O_ACCMODE) == O_RDONLY) return EBADF;
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  target.descriptor = fd;
  target.append = (flags & O_APPEND) != 0;
  target.kind =
      S_ISREG(st.st_mode) ? FileTarget::Kind::DescriptorRegular : FileTarget::Kind::DescriptorStream;
  return 0;
}

}  // namespace

int ExamineFileTarget(const std::string& path, FileTarget& target) {
  target = FileTarget{};
  if (const int error = FollowLinks(path, target.path)) return error;
  const int fd = DescriptorNamed(target.path);
  if (fd >= 0) return ExamineDescriptor(fd, target);
  struct stat st;
  // A missing name is to be created; a missing folder is reported when the file beside it is.
  if (stat(target.path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) {
    target.kind = FileTarget::Kind::Special;
    return 0;
  }
  if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  target.kind = st.st_nlink > 1 ? FileTarget::Kind::SharedRegular : FileTarget::Kind::Regular;
  target.permissions = st.st_mode & 0777;
  target.owner = st.st_uid;
  target.group = st.st_gid;
  return 0;
}

// A short name, so that a target of the longest legal name still has one beside it.
int CreateFileBeside(const FileTarget& target, void (*watcher)(const char* path), std::string& tempPath,
                     int& error) {
  const std::string& path = target.path;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  tempPath.clear();
  if (dir.size() == path.size()) {  // no name after the last slash: a folder
    error = EISDIR;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = dir + ".tinkertone." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
    if (watcher) watcher(tempPath.c_str());
    // Readable too: a finished file may be copied into its target rather than renamed.
    const int fd = open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int openError = errno;
    if (fd >= 0) {
      // The owner and group only where the process may set them (as root).
      if (target.kind == FileTarget::Kind::Regular && fchown(fd, target.owner, target.group) != 0) {
      }
      if (target.kind != FileTarget::Kind::Regular || fchmod(fd, target.permissions) == 0) return fd;
      error = errno;
      close(fd);
      unlink(tempPath.c_str());
    } else {
      error = openError;
    }
    tempPath.clear();
    if (watcher) watcher(nullptr);
    if (fd >= 0 || openError != EEXIST) return -1;
  }
  error = EEXIST;
  return -1;
}

int CopyFileInto(int from, int to, bool append) {
  int error = 0;
  const off_t start = append ? 0 : lseek(to, 0, SEEK_CUR);
  if (start < 0) error = errno;
  char buffer[1 << 16];
  off_t copied = 0;
  while (error == 0) {
    const ssize_t got = pread(from, buffer, sizeof buffer, copied);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) error = put < 0 ? errno : EIO;
      if (put > 0) done += put;
    }
    copied += got;
  }
  if (error == 0 && !append && ftruncate(to, start + copied) != 0) error = errno;
  return error;
}

int ReplaceFileWith(const std::string& path, std::string_view bytes) {
  FileTarget target;
  if (const int error = ExamineFileTarget(path, target)) return error;
  // Only a file of its own name: not a device, a FIFO or a descriptor.
  if (target.kind != FileTarget::Kind::Missing && target.kind != FileTarget::Kind::Regular &&
      target.kind != FileTarget::Kind::SharedRegular)
    return EINVAL;
  std::string tempPath;
  int error = 0;
  const int fd = CreateFileBeside(target, nullptr, tempPath, error);
  if (fd < 0) return error;
  size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  // A file that other names share is written in place, so that every name sees
  // the new content; the complete copy beside it goes afterwards.
  const bool inPlace = target.kind == FileTarget::Kind::SharedRegular;
  if (error == 0 && inPlace) {
    const int to = open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (to < 0) error = errno;
    if (error == 0) error = CopyFileInto(fd, to, false);
    if (error == 0 && fsync(to) != 0) error = errno;
    if (to >= 0 && close(to) != 0 && error == 0) error = errno;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !inPlace && std::rename(tempPath.c_str(), target.path.c_str()) != 0) error = errno;
  if (error != 0 || inPlace) unlink(tempPath.c_str());
  return error;
}
