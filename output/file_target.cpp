#include "output/file_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinks = 40;

// Follows the path's last component while it is a symbolic link; a link to a
// name that does not exist yet gives that name, as a shell's redirection would.
int FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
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

}  // namespace

int ExamineFileTarget(const std::string& path, FileTarget& target) {
  target = FileTarget{};
  if (const int error = FollowLinks(path, target.path)) return error;
  struct stat st;
  // A missing name is to be created; a missing folder is reported when the file beside it is.
  if (stat(target.path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) {
    target.kind = FileTarget::Kind::Special;
    return 0;
  }
  if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  target.kind = FileTarget::Kind::Regular;
  target.permissions = st.st_mode & 0777;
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
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int openError = errno;
    if (fd >= 0) {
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

int ReplaceFileWith(const std::string& path, std::string_view bytes) {
  FileTarget target;
  if (const int error = ExamineFileTarget(path, target)) return error;
  if (target.kind == FileTarget::Kind::Special) return EINVAL;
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
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(tempPath.c_str(), target.path.c_str()) != 0) error = errno;
  if (error != 0) unlink(tempPath.c_str());
  return error;
}
