#pragma once
// What the scale (.scl) and keyboard map (.kbm) readers share: the files'
// limits, their lines (LF or CR LF; a line whose first character other than a
// blank is `!` is a comment; tabs are blanks), the value at the start of a line
// (what follows it is ignored, as the format allows), and messages that name
// the file and the line.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kMaxScalaFileBytes = 64 * 1024;
inline constexpr size_t kMaxScalaLineBytes = 4 * 1024;

// Reads the file at `path` (see ReadSmallFile) into `text`. Empty when read;
// otherwise "FILE: reason".
std::string ReadScalaFile(const std::string& path, const char* kind, std::string* text);

class ScalaLines {
 public:
  ScalaLines(std::string_view text, const std::string& fileName) : m_text(text), m_fileName(fileName) {}

  // The next line that is not a comment, without its outer blanks; a blank line
  // is skipped unless `keepBlank`. False at the end of the text, or at a line
  // longer than kMaxScalaLineBytes.
  bool Next(std::string_view* line, bool keepBlank = false);
  // The refusal once Next gave false: the line that is too long, or else `reason`
  // at the line after the last.
  std::string Ended(const std::string& reason) const;
  bool TooLong() const { return m_tooLong; }

  // The line Next gave last; after the end, the line after the last.
  int LineNumber() const { return m_lineNumber; }
  // "FILE:LINE: reason", the file name and the reason's quoted values escaped.
  std::string Refused(const std::string& reason) const { return RefusedAt(m_lineNumber, reason); }
  std::string RefusedAt(int lineNumber, const std::string& reason) const;

 private:
  std::string_view m_text;
  std::string m_fileName;
  size_t m_at = 0;
  int m_lineNumber = 0;
  bool m_ended = false;
  bool m_tooLong = false;
};

// The value a line starts with: its text up to the first blank.
std::string_view FirstWord(std::string_view line);

// `word` in quotes for a message, its controls escaped, cut after 40 bytes.
std::string Quoted(std::string_view word);

// An optional '-' and decimal digits; beyond an int's range it reads as the
// int nearest. Empty when read; otherwise the reason, naming the word.
std::string ParseWholeNumber(std::string_view word, int* value);

// An optional sign, digits and at most one '.', with at least one digit; no
// exponent. A number too large for a double reads as infinite, one too small
// as 0. Empty when read; otherwise the reason.
std::string ParseDecimal(std::string_view word, double* value);
