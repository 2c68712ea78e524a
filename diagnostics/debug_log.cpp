#include "diagnostics/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "diagnostics/exe_directory.h"

namespace {

constexpr int kTextSize = 4096;
constexpr int kPathSize = 260;
constexpr const char* kLogName = "debug.log";

// The debugger output's stand-in.
void SendToDebugger(const char* text) { std::fputs(text, stderr); }

// A relative or empty $XDG_STATE_HOME is to be ignored, as for every XDG directory.
const char* AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

// Makes every missing directory of path, private to the user like the rest of the
// state directory. 1 when path is a directory at the end.
int MakeDirectories(char* path) {
  for (char* slash = path + 1; *slash != '\0'; ++slash) {
    if (*slash != '/') continue;
    *slash = '\0';
    const int made = mkdir(path, 0700) == 0 || errno == EEXIST;
    *slash = '/';
    if (!made) return 0;
  }
  struct stat status;
  return (mkdir(path, 0700) == 0 || errno == EEXIST) && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The directory the log belongs in, into dir (kPathSize characters). 0 when there is
// none: an installed program without a home.
int LogDirectory(char* dir) {
  int length;
  if (!ExeDirectoryIsInstallBin()) {
    length = std::snprintf(dir, kPathSize, "%s", g_exeDirectory);
  } else if (const char* state = AbsoluteFromEnvironment("XDG_STATE_HOME")) {
    length = std::snprintf(dir, kPathSize, "%s/%s", state, TINKERTONE_APP_ID);
  } else if (const char* home = AbsoluteFromEnvironment("HOME")) {
    length = std::snprintf(dir, kPathSize, "%s/.local/state/%s", home, TINKERTONE_APP_ID);
  } else {
    return 0;
  }
  // A cut path would name some other file.
  if (length < 0 || length >= kPathSize) return 0;
  return !ExeDirectoryIsInstallBin() || MakeDirectories(dir);
}

void AppendToLogFile(const char* text) {
  char dir[kPathSize];
  if (!LogDirectory(dir)) return;
  char path[kPathSize];
  const int length = std::snprintf(path, sizeof path, "%s/%s", dir, kLogName);
  if (length < 0 || length >= kPathSize) return;
  // Opening a FIFO waits for a reader and opening a device acts on it: only a
  // regular file is opened. Non-blocking, and checked again once open, in case
  // something else was put there in between.
  struct stat status;
  if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) return;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return;
  }
  // The text is data now: never hand it to a formatter again.
  for (size_t done = 0, size = std::strlen(text); done < size;) {
    const ssize_t written = write(fd, text + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  close(fd);
}

void Log(bool toDebugger, const char* format, va_list values) {
  if (format == nullptr) return;
  std::unique_ptr<char[]> text(new (std::nothrow) char[kTextSize]);
  if (!text) return;
  // A longer text is cut to what fits.
  const int length = std::vsnprintf(text.get(), kTextSize, format, values);
  if (length < 0) return;
  AppendToLogFile(text.get());
  if (toDebugger) SendToDebugger(text.get());
}

}  // namespace

void DebugLog(const char* format, ...) {
  va_list values;
  va_start(values, format);
  Log(true, format, values);
  va_end(values);
}

void DebugLogFileOnly(const char* format, ...) {
  va_list values;
  va_start(values, format);
  Log(false, format, values);
  va_end(values);
}
