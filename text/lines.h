#pragma once
// Lines of a text file as every reader here takes them: ended by LF, a CR
// before it dropped, the last line with or without its LF.
#include <string_view>

// The line that starts at `*at`, and `*at` moved past its end.
inline std::string_view NextLine(std::string_view text, size_t* at) {
  size_t newline = text.find('\n', *at);
  if (newline == std::string_view::npos) newline = text.size();
  std::string_view line = text.substr(*at, newline - *at);
  *at = newline + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}
