#pragma once
// The running executable's path, and a split of a path into drive, directory, file
// name and extension.

constexpr unsigned MAX_PATH = 260;

// Writes the executable's full path (from /proc/self/exe) into buffer. Returns its
// length; a path that does not fit is cut to size - 1 characters and size is
// returned; 0 on failure (buffer then holds "" when size > 0).
unsigned GetModuleFileName(char* buffer, unsigned size);

// Splits path: drive is always "" here (no drive letters); dir is everything up to
// and including the last '/'; fname runs from there to the last '.' after it; ext
// is that '.' and what follows. Any output may be nullptr; each non-null one must
// hold MAX_PATH characters, and a part that does not fit is cut.
//   "/tmp/a/b/x.exe" -> "", "/tmp/a/b/", "x", ".exe"     "/x" -> "", "/", "x", ""
void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext);
