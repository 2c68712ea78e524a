#include "platform/settings/profile_text.h"

#include <map>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string* out, unsigned code) {
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // half a UTF-16 pair
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A name as the earlier store escaped it: %XX or %UXXXX for a character, \ for /.
std::string DecodeName(std::string_view raw) {
  std::string name;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      name.push_back('/');
      continue;
    }
    const bool wide = raw[i] == '%' && i + 1 < raw.size() && raw[i + 1] == 'U';
    const size_t digits = wide ? 4 : 2;
    const size_t first = i + (wide ? 2 : 1);
    unsigned code = 0;
    bool escaped = raw[i] == '%' && first + digits <= raw.size();
    for (size_t d = 0; escaped && d < digits; ++d) {
      const int digit = HexDigit(raw[first + d]);
      escaped = digit >= 0;
      code = code * 16 + static_cast<unsigned>(digit);
    }
    if (!escaped) {
      name.push_back(raw[i]);
      continue;
    }
    AppendUtf8(&name, code);
    i = first + digits - 1;
  }
  return name;
}

// A name written so that DecodeName gives it back: other than letters, digits,
// _ - . and inner spaces, ASCII is %-escaped (the rest of UTF-8 is kept as it is).
std::string EncodeName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool innerSpace = c == ' ' && i > 0 && i + 1 < name.size();
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.' || c >= 0x80 || innerSpace;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

// Reads a run of digits of base (16 or 8) from raw at i; the earlier store kept
// the character's 16 bits.
size_t DecodeNumber(std::string_view raw, size_t i, int base, std::string* out) {
  unsigned code = 0;
  for (; i < raw.size(); ++i) {
    const int digit = HexDigit(raw[i]);
    if (digit < 0 || digit >= base) break;
    code = (code * static_cast<unsigned>(base) + static_cast<unsigned>(digit)) & 0xFFFF;
  }
  AppendUtf8(out, code);
  return i;
}

// The escape after a backslash at raw[i]; returns where the text goes on. An
// unknown escape gives nothing, as it did.
size_t DecodeEscape(std::string_view raw, size_t i, std::string* out) {
  static constexpr std::string_view kFrom = "abfnrtv\"?'\\";
  static constexpr std::string_view kTo = "\a\b\f\n\r\t\v\"?'\\";
  if (i >= raw.size()) return i;
  const char c = raw[i];
  if (const size_t named = kFrom.find(c); named != std::string_view::npos) {
    out->push_back(kTo[named]);
    return i + 1;
  }
  if (c == 'x' && i + 1 < raw.size() && HexDigit(raw[i + 1]) >= 0) return DecodeNumber(raw, i + 1, 16, out);
  if (c >= '0' && c <= '7') return DecodeNumber(raw, i, 8, out);
  return i + 1;
}

// The value at the start of raw (leading blanks already skipped): "quoted" parts
// keep their blanks, escapes are decoded, an unquoted ; starts a comment and
// trailing blanks do not count. Returns the length of its bytes in raw.
size_t DecodeValue(std::string_view raw, std::string* out) {
  bool quoted = false;
  size_t kept = 0;  // out's length up to its last character that counts
  size_t end = 0;   // raw's position after that character
  size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i++];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      break;
    } else if (c == '\\') {
      i = DecodeEscape(raw, i, out);
    } else {
      out->push_back(c);
      if (!quoted && IsBlank(c)) continue;
    }
    kept = out->size();
    end = i;
  }
  out->resize(kept);
  return end;
}

// A value written so that DecodeValue gives it back, and the earlier store did too:
// controls, quotes and backslashes escaped, quoted when it has ; , = or an outer
// space, a leading @ doubled.
std::string EncodeValue(std::string_view value) {
  static constexpr std::string_view kNamed = "\a\b\f\n\r\t\v\"\\";
  static constexpr std::string_view kLetter = "abfnrtv\"\\";
  static const char kHex[] = "0123456789abcdef";
  std::string out = value.empty() || value[0] != '@' ? "" : "@";
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  bool afterHex = false;  // a hex digit now would lengthen the \x escape before it
  for (const char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    quote = quote || c == ';' || c == ',' || c == '=';
    const bool control = u < 0x20 || u == 0x7F;
    if (const size_t named = kNamed.find(c); named != std::string_view::npos) {
      out += {'\\', kLetter[named]};
      afterHex = false;
    } else if (control || (afterHex && HexDigit(c) >= 0)) {
      out += "\\x";
      if (u >= 16) out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
      afterHex = true;
    } else {
      out.push_back(c);
      afterHex = false;
    }
  }
  return quote ? "\"" + out + "\"" : out;
}

// The typed value of the earlier store that value is (@Name( ...), or empty.
std::string_view TypedValue(std::string_view value) {
  if (value.size() < 2 || value[0] != '@') return {};
  size_t i = 1;
  while (i < value.size() && ((value[i] >= 'A' && value[i] <= 'Z') || (value[i] >= 'a' && value[i] <= 'z')))
    ++i;
  return i > 1 && i < value.size() && value[i] == '(' ? value.substr(0, i) : std::string_view();
}

struct Line {
  size_t begin = 0;  // in the text
  size_t end = 0;    // before its line feed
  size_t next = 0;   // after it
  enum class Kind { kOther, kSection, kEntry } kind = Kind::kOther;
  std::string name;       // the section's or the entry's, decoded
  size_t valueBegin = 0;  // the value's bytes, in the text
  size_t valueEnd = 0;
  std::string value;  // decoded, a leading @@ made @
  std::string typed;  // @Name when it is a typed value of the earlier store
};

Line ParseLine(std::string_view text, size_t begin) {
  Line line;
  line.begin = begin;
  line.end = text.find('\n', begin);
  if (line.end == std::string_view::npos) line.end = text.size();
  line.next = line.end < text.size() ? line.end + 1 : line.end;
  const std::string_view content = text.substr(begin, line.end - begin);
  const std::string_view trimmed = Trim(content);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return line;
  if (trimmed[0] == '[') {
    const size_t close = trimmed.find(']');
    line.kind = Line::Kind::kSection;
    line.name = DecodeName(Trim(trimmed.substr(1, close == std::string_view::npos ? close : close - 1)));
    return line;
  }
  const size_t equals = content.find('=');
  if (equals == std::string_view::npos) return line;
  line.name = DecodeName(Trim(content.substr(0, equals)));
  if (line.name.empty()) return line;
  line.kind = Line::Kind::kEntry;
  size_t value = equals + 1;
  while (value < content.size() && IsBlank(content[value])) ++value;
  line.valueBegin = begin + value;
  line.valueEnd = line.valueBegin + DecodeValue(content.substr(value), &line.value);
  line.typed = std::string(TypedValue(line.value));
  if (line.value.compare(0, 2, "@@") == 0) line.value.erase(0, 1);
  return line;
}

std::vector<Line> ParseText(std::string_view text) {
  std::vector<Line> lines;
  for (size_t begin = 0; begin < text.size(); begin = lines.back().next)
    lines.push_back(ParseLine(text, begin));
  return lines;
}

// The lines of section's entries, and where an entry it lacks goes (after its last
// entry or header; none when the section is not there).
struct SectionLines {
  std::vector<const Line*> entries;
  const Line* last = nullptr;
};

SectionLines FindSection(const std::vector<Line>& lines, std::string_view section) {
  SectionLines found;
  bool inside = false;
  for (const Line& line : lines) {
    if (line.kind == Line::Kind::kSection) inside = line.name == section;
    if (!inside || line.kind == Line::Kind::kOther) continue;
    found.last = &line;
    if (line.kind == Line::Kind::kEntry) found.entries.push_back(&line);
  }
  return found;
}

size_t LineNumber(const std::vector<Line>& lines, const Line* line) {
  return static_cast<size_t>(line - lines.data()) + 1;
}

// name for a message: control characters escaped, so that it stays one line.
std::string Shown(std::string_view name) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string_view Newline(std::string_view text) {
  const size_t feed = text.find('\n');
  return feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

ProfileEntries ReadProfileText(std::string_view text, std::string_view section,
                               std::vector<std::string>* warnings) {
  const std::vector<Line> lines = ParseText(text);
  const SectionLines found = FindSection(lines, section);
  std::map<std::string_view, std::vector<size_t>> numbers;  // each entry's lines
  for (const Line* line : found.entries) numbers[line->name].push_back(LineNumber(lines, line));
  ProfileEntries entries;
  for (const Line* line : found.entries) {
    const std::vector<size_t>& given = numbers[line->name];
    const size_t number = LineNumber(lines, line);
    if (number != given.back()) continue;
    const std::string where =
        "line " + std::to_string(number) + ": [" + Shown(section) + "] " + Shown(line->name) + ": ";
    if (given.size() > 1) {
      std::string list;
      for (size_t i = 0; i < given.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == given.size() ? " and " : ", ") + std::to_string(given[i]);
      }
      warnings->push_back(where + "given on lines " + list + "; the last is kept");
    }
    if (!line->typed.empty()) {
      warnings->push_back(where + "a " + line->typed + "(...) value is not read; ignored");
      continue;
    }
    entries.emplace_back(line->name, line->value);
  }
  return entries;
}

std::string EditProfileText(std::string_view text, std::string_view section, const ProfileEdit& edit) {
  const std::vector<Line> lines = ParseText(text);
  const SectionLines found = FindSection(lines, section);
  std::vector<const Line*> matches;
  for (const Line* line : found.entries) {
    if (line->name == edit.entry) matches.push_back(line);
  }
  std::string out(text);
  if (!edit.value) {
    for (auto line = matches.rbegin(); line != matches.rend(); ++line) {
      out.erase((*line)->begin, (*line)->next - (*line)->begin);
    }
    return out;
  }
  if (!matches.empty()) {
    const Line& kept = *matches.back();
    if (kept.typed.empty() && kept.value == *edit.value) return out;
    return out.replace(kept.valueBegin, kept.valueEnd - kept.valueBegin, EncodeValue(*edit.value));
  }
  const std::string_view newline = Newline(text);
  const std::string entry = EncodeName(edit.entry) + "=" + EncodeValue(*edit.value);
  if (found.last != nullptr) {
    if (found.last->next == found.last->end)
      return out.insert(found.last->next, std::string(newline) + entry);
    return out.insert(found.last->next, entry + std::string(newline));
  }
  if (!out.empty() && out.back() != '\n') out += newline;
  if (!lines.empty() &&
      !Trim(text.substr(lines.back().begin, lines.back().end - lines.back().begin)).empty()) {
    out += newline;
  }
  return out + "[" + EncodeName(section) + "]" + std::string(newline) + entry + std::string(newline);
}
