#include "diagnostics/string_table.h"

#include <cstdio>

namespace {

struct StringEntry {
  unsigned id;
  const char* text;
};

constexpr StringEntry kStringTable[] = {
    {1, "WAVE File"},
    {2, "Line Out"},
    {3, "ERROR: Out of Memory!"},
    {4, "ERROR: Cannot open audio output device!"},
    {5, "Line In"},
    {6, "ERROR: Cannot open audio input device!"},
    {7, "Noise"},
    {8, "ERROR: Cannot open audio input file!"},
    {9, "ERROR: Cannot create audio output file!"},
};

constexpr int kStringBufferSize = 2048;
char g_stringBuffer[kStringBufferSize];

}  // namespace

const char* LoadStringById(unsigned id) {
  g_stringBuffer[0] = '\0';
  for (const StringEntry& entry : kStringTable) {
    if (entry.id == id) {
      std::snprintf(g_stringBuffer, sizeof g_stringBuffer, "%s", entry.text);
      break;
    }
  }
  return g_stringBuffer;
}
