#include "platform/settings/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool TooLarge(const std::string& path, long long size) {
  if (size <= kMaxProfileBytes) return false;
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "Settings file %s is larger than %lld KiB: ignored\n", path.c_str(),
                 kMaxProfileBytes / 1024);
  }
  return true;
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write replaces: path, or where a symbolic link there leads (empty when
// it leads nowhere).
std::string Target(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// Holds the folder's lock while a writer reads, changes and replaces a file in it;
// without the lock (a file system that has none) the write goes on alone.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (m_fd >= 0) close(m_fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes bytes to a new file beside target (with mode's permissions, or the
// defaults for a new file when mode is 0) and renames it over target.
bool ReplaceFile(const std::string& target, std::string_view bytes, mode_t mode) {
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string beside = Folder(target) + "/." + base + "." + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = beside + std::to_string(attempt) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = (mode == 0 || fchmod(fd, mode & 0777) == 0) && WriteAll(fd, bytes) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    written = written && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!written) unlink(temp.c_str());
    return written;
  }
  return false;
}

}  // namespace

ProfileFileRead ReadProfileFile(const std::string& path, std::string* text) {
  text->clear();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? ProfileFileRead::kMissing : ProfileFileRead::kRefused;
  // Looked at before it is opened: opening a device or a FIFO is not harmless.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || TooLarge(path, st.st_size)) {
    return ProfileFileRead::kRefused;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ProfileFileRead::kRefused;
  // What was opened may have been put there since.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buffer[4096];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text->append(buffer, static_cast<size_t>(n));
    ok = !TooLarge(path, static_cast<long long>(text->size()));
  }
  close(fd);
  if (ok) return ProfileFileRead::kRead;
  text->clear();
  return ProfileFileRead::kRefused;
}

bool ChangeProfileFile(const std::string& path, const std::function<std::string(std::string_view)>& change) {
  const std::string target = Target(path);
  if (target.empty()) return false;
  FolderLock lock(Folder(target));
  std::string text;
  const ProfileFileRead found = ReadProfileFile(target, &text);
  if (found == ProfileFileRead::kRefused) return false;
  const std::string changed = change(text);
  if (changed == text) return true;
  // A file the next start would refuse is not written.
  if (static_cast<long long>(changed.size()) > kMaxProfileBytes) return false;
  struct stat st;
  const mode_t mode = found == ProfileFileRead::kRead && stat(target.c_str(), &st) == 0 ? st.st_mode : 0;
  return ReplaceFile(target, changed, mode);
}
