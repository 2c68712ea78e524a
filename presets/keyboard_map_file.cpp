#include "presets/keyboard_map_file.h"

#include <iterator>

#include "engine/scale_tuning.h"
#include "presets/scala_lines.h"

namespace {

KeyboardMapRead Refusal(std::string error) {
  KeyboardMapRead read;
  read.error = std::move(error);
  return read;
}

}  // namespace

KeyboardMapRead ParseKeyboardMap(std::string_view text, const std::string& fileName, int scaleDegrees) {
  KeyboardMapRead read;
  KeyboardMap& map = read.map;
  ScalaLines lines(text, fileName);
  std::string_view line;
  const struct {
    int* whole;
    double* decimal;
    const char* name;
  } header[] = {{&map.size, nullptr, "the map's size"},
                {&map.firstNote, nullptr, "the first note"},
                {&map.lastNote, nullptr, "the last note"},
                {&map.middleNote, nullptr, "the middle note"},
                {&map.referenceNote, nullptr, "the reference note"},
                {nullptr, &map.referenceHz, "the reference frequency"},
                {&map.octaveDegree, nullptr, "the formal octave's degree"}};
  enum { kSize = 0, kReferenceNote = 4, kOctaveDegree = 6 };
  int headerLine[std::size(header)] = {};
  for (size_t i = 0; i < std::size(header); ++i) {
    if (!lines.Next(&line))
      return Refusal(lines.Ended(std::string("the file ends before ") + header[i].name));
    headerLine[i] = lines.LineNumber();
    const std::string reason = header[i].whole ? ParseWholeNumber(FirstWord(line), header[i].whole)
                                               : ParseDecimal(FirstWord(line), header[i].decimal);
    if (!reason.empty()) return Refusal(lines.Refused(reason));
  }
  const std::string degrees = "the scale has " + std::to_string(scaleDegrees) + " degrees";
  if (map.size < 0) return Refusal(lines.RefusedAt(headerLine[kSize], "a negative size"));
  if (map.octaveDegree < 0 || map.octaveDegree > scaleDegrees)
    return Refusal(lines.RefusedAt(headerLine[kOctaveDegree],
                                   "formal octave " + std::to_string(map.octaveDegree) + ", but " + degrees));
  while (lines.Next(&line)) {
    const std::string_view word = FirstWord(line);
    if (static_cast<int>(map.degrees.size()) == map.size)
      return Refusal(lines.Refused("an entry more than the map's size of " + std::to_string(map.size)));
    int degree = KeyboardMap::kUnmapped;
    if (word != "x" && word != "X") {
      const std::string reason = ParseWholeNumber(word, &degree);
      if (!reason.empty()) return Refusal(lines.Refused(reason));
      if (degree < 0 || degree >= scaleDegrees)
        return Refusal(lines.Refused("degree " + std::to_string(degree) + ", but " + degrees + " (0 to " +
                                     std::to_string(scaleDegrees - 1) + ")"));
    }
    map.degrees.push_back(degree);
  }
  if (lines.TooLong()) return Refusal(lines.Ended(""));
  if (!tuning::MapsKey(map, map.referenceNote))
    return Refusal(lines.RefusedAt(
        headerLine[kReferenceNote],
        "the reference note " + std::to_string(map.referenceNote) + " is a key the map leaves unmapped"));
  read.ok = true;
  return read;
}

KeyboardMapRead ReadKeyboardMapFile(const std::string& path, int scaleDegrees) {
  std::string text;
  const std::string error = ReadScalaFile(path, "a keyboard map file", &text);
  return error.empty() ? ParseKeyboardMap(text, path, scaleDegrees) : Refusal(error);
}
