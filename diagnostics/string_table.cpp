/*
 * Finds texts by a linear search of a constant table and hands them out through one static buffer.
 * All callers share that buffer, so a text needed past the next lookup has to be copied first.
 */
#include "diagnostics/string_table.h"

#include <cstdio>

#include "diagnostics/string_ids.h"

namespace {

struct StringEntry {
  unsigned id;
  const char* text;
};

constexpr StringEntry kStringTable[] = {
    {IDS_WAVE_FILE, "WAVE File"},
    {IDS_LINE_OUT, "Line Out"},
    {IDS_OUT_OF_MEMORY, "ERROR: Out of Memory!"},
    {IDS_CANNOT_OPEN_OUTPUT_DEVICE, "ERROR: Cannot open audio output device!"},
    {IDS_LINE_IN, "Line In"},
    {IDS_CANNOT_OPEN_INPUT_DEVICE, "ERROR: Cannot open audio input device!"},
    {IDS_NOISE, "Noise"},
    {IDS_CANNOT_OPEN_INPUT_FILE, "ERROR: Cannot open audio input file!"},
    {IDS_CANNOT_CREATE_OUTPUT_FILE, "ERROR: Cannot create audio output file!"},
    {IDS_LOST_OUTPUT_DEVICE, "ERROR: Lost the audio output device!"},
};

constexpr int kStringBufferSize = 2048;
char s_stringBuffer[kStringBufferSize];

}  // namespace

const char* LoadStringById(unsigned id) {
  // Emptied before the search, so an unknown id gives an empty string and not the text of the call
  // before.
  s_stringBuffer[0] = '\0';
  for (const StringEntry& entry : kStringTable) {
    if (entry.id == id) {
      std::snprintf(s_stringBuffer, sizeof s_stringBuffer, "%s", entry.text);
      break;
    }
  }
  return s_stringBuffer;
}
