#pragma once
// Reading a small text file that a person chose: only a regular file (or a link
// to one), never blocking on a FIFO or a device at the path.
#include <cstddef>
#include <string>

// Reads the whole file at `path` into `text`. Empty when read; otherwise the
// reason, for a message: "not a regular file", "a folder, not `kind`", "larger
// than N KiB" (over `maxBytes`), or the system's words.
std::string ReadSmallFile(const std::string& path, size_t maxBytes, const char* kind, std::string* text);
