#include "presets/keyboard_map_file.h"

#include "engine/scale_tuning.h"
#include "presets/scala_lines.h"

KeyboardMapRead ParseKeyboardMap(std::string_view text, const std::string& fileName, int scaleDegrees) {
  KeyboardMapRead read;
  KeyboardMap& map = read.map;
  ScalaLines lines(text, fileName);
  std::string_view line;
  const std::string degrees = "the scale has " + std::to_string(scaleDegrees) + " degrees";
  const struct {
    int* value;
    const char* name;
  } wholes[] = {{&map.size, "the map's size"},
                {&map.firstNote, "the first note"},
                {&map.lastNote, "the last note"},
                {&map.middleNote, "the middle note"},
                {&map.referenceNote, "the reference note"}};
  int referenceLine = 0;
  for (const auto& field : wholes) {
    if (!lines.Next(&line)) {
      read.error = lines.Ended(std::string("the file ends before ") + field.name);
      return read;
    }
    std::string reason = ParseWholeNumber(FirstWord(line), field.value);
    if (reason.empty() && field.value == &map.size && map.size < 0) reason = "a negative size";
    if (!reason.empty()) {
      read.error = lines.Refused(reason);
      return read;
    }
    if (field.value == &map.referenceNote) referenceLine = lines.LineNumber();
  }
  if (!lines.Next(&line)) {
    read.error = lines.Ended("the file ends before the reference frequency");
    return read;
  }
  std::string reason = ParseDecimal(FirstWord(line), &map.referenceHz);
  if (!reason.empty()) {
    read.error = lines.Refused(reason);
    return read;
  }
  if (!lines.Next(&line)) {
    read.error = lines.Ended("the file ends before the formal octave's degree");
    return read;
  }
  reason = ParseWholeNumber(FirstWord(line), &map.octaveDegree);
  if (reason.empty() && (map.octaveDegree < 0 || map.octaveDegree > scaleDegrees))
    reason = "formal octave " + Quoted(FirstWord(line)) + ", but " + degrees;
  if (!reason.empty()) {
    read.error = lines.Refused(reason);
    return read;
  }
  while (lines.Next(&line)) {
    const std::string_view word = FirstWord(line);
    if (static_cast<int>(map.degrees.size()) == map.size) {
      read.error = lines.Refused("an entry more than the map's size of " + std::to_string(map.size));
      return read;
    }
    if (word == "x" || word == "X") {
      map.degrees.push_back(KeyboardMap::kUnmapped);
      continue;
    }
    int degree = 0;
    reason = ParseWholeNumber(word, &degree);
    if (reason.empty() && (degree < 0 || degree >= scaleDegrees))
      reason =
          "degree " + Quoted(word) + ", but " + degrees + " (0 to " + std::to_string(scaleDegrees - 1) + ")";
    if (!reason.empty()) {
      read.error = lines.Refused(reason);
      return read;
    }
    map.degrees.push_back(degree);
  }
  if (lines.TooLong()) {
    read.error = lines.Ended("");
    return read;
  }
  if (!tuning::MapsKey(map, map.referenceNote)) {
    read.error = lines.RefusedAt(referenceLine, "the reference note " + std::to_string(map.referenceNote) +
                                                    " is a key the map leaves unmapped");
    return read;
  }
  read.ok = true;
  return read;
}

KeyboardMapRead ReadKeyboardMapFile(const std::string& path, int scaleDegrees) {
  KeyboardMapRead read;
  std::string text;
  read.error = ReadScalaFile(path, "a keyboard map file", &text);
  return read.error.empty() ? ParseKeyboardMap(text, path, scaleDegrees) : read;
}
