#include "text/utf8.h"

#include <cstdio>

size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t* cp) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  size_t extra = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (at + extra >= text.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto trail = static_cast<unsigned char>(text[at + k]);
    if ((trail & 0xC0) != 0x80) return 0;
    value = (value << 6) | (trail & 0x3F);
  }
  if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
      (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
    return 0;
  *cp = value;
  return extra + 1;
}

bool IsControlCharacter(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string EscapeControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t length = Utf8SequenceAt(text, at, &cp);
    if (length != 0 && !IsControlCharacter(cp)) {
      shown.append(text, at, length);
      at += length;
      continue;
    }
    // A control character's bytes, or the one byte that starts no character.
    const size_t bytes = length != 0 ? length : 1;
    for (size_t k = 0; k < bytes; ++k) {
      const char c = text[at + k];
      if (c == '\n') {
        shown += "\\n";
      } else if (c == '\r') {
        shown += "\\r";
      } else if (c == '\t') {
        shown += "\\t";
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        shown += hex;
      }
    }
    at += bytes;
  }
  return shown;
}
