#include "output/file_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
