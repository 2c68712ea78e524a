#include "presets/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

std::string ReadSmallFile(const std::string& path, size_t maxBytes, const char* kind, std::string* text) {
  // Non-blocking, so that a FIFO or a device at the path cannot hold the program;
  // what it is comes from the open descriptor, so it cannot change in between.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return std::strerror(error);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return S_ISDIR(st.st_mode) ? std::string("a folder, not ") + kind : "not a regular file";
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes / 1024) + " KiB";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    close(fd);
    return tooLarge;
  }
  // One byte more than the limit shows a file that grew since fstat.
  text->assign(maxBytes + 1, '\0');
  size_t done = 0;
  while (done < text->size()) {
    const ssize_t n = read(fd, text->data() + done, text->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      text->clear();
      return std::strerror(error);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done > maxBytes) {
    text->clear();
    return tooLarge;
  }
  text->resize(done);
  return {};
}
