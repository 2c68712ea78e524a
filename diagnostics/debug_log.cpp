#include "diagnostics/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

#include "diagnostics/exe_directory.h"

namespace {

constexpr int kTextSize = 4096;
constexpr int kPathSize = 260;
constexpr const char* kLogName = "debug.log";

// The debugger output's stand-in.
void SendToDebugger(const char* text) { std::fputs(text, stderr); }

void AppendToLogFile(const char* text) {
  char path[kPathSize];
  const int length = std::snprintf(path, sizeof path, "%s/%s", g_exeDirectory, kLogName);
  // A cut path would name some other file.
  if (length < 0 || length >= kPathSize) return;
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  // The text is data now: never hand it to a formatter again.
  std::fputs(text, file);
  std::fclose(file);
}

}  // namespace

void DebugLog(const char* format, ...) {
  if (format == nullptr) return;
  std::unique_ptr<char[]> text(new (std::nothrow) char[kTextSize]);
  if (!text) return;
  va_list values;
  va_start(values, format);
  // A longer text is cut to what fits.
  const int length = std::vsnprintf(text.get(), kTextSize, format, values);
  va_end(values);
  if (length < 0) return;
  AppendToLogFile(text.get());
  SendToDebugger(text.get());
}
