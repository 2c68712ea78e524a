/*
 * Finds the running executable through procfs and cuts paths into parts by pointer ranges over the
 * caller's string, keeping no state between calls.
 */
#include "platform/module/module.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Copies [begin, end) into out (MAX_PATH characters), cut to fit.
void CopyPart(const char* begin, const char* end, char* out) {
  if (out == nullptr) return;
  const size_t length = std::min(static_cast<size_t>(end - begin), static_cast<size_t>(MAX_PATH - 1));
  std::memcpy(out, begin, length);
  out[length] = '\0';
}

}  // namespace

unsigned GetModuleFileName(char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts silently, so a result filling all 4096 bytes may be
  // incomplete and counts as failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return 0;
  // The terminator needs a byte too: a 10-character path with size 10 yields 9 characters and
  // returns 10.
  if (static_cast<unsigned>(length) >= size) {
    std::memcpy(buffer, path, size - 1);
    buffer[size - 1] = '\0';
    return size;
  }
  std::memcpy(buffer, path, static_cast<size_t>(length));
  buffer[length] = '\0';
  return static_cast<unsigned>(length);
}

void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (path == nullptr) path = "";
  const char* end = path + std::strlen(path);
  const char* lastSlash = std::strrchr(path, '/');
  const char* nameBegin = lastSlash != nullptr ? lastSlash + 1 : path;
  // Searching from the name keeps directory dots out: "/a.b/c" has no extension, while "/.rc"
  // gives an empty fname and ext ".rc".
  const char* lastDot = std::strrchr(nameBegin, '.');
  const char* nameEnd = lastDot != nullptr ? lastDot : end;
  CopyPart(path, path, drive);
  CopyPart(path, nameBegin, dir);
  CopyPart(nameBegin, nameEnd, fname);
  CopyPart(nameEnd, end, ext);
}
