// Random hostile preset files, read, saved over themselves as the panel saves, and
// read again; and random presets written and read back:
//   fuzz_presets [CASES [SEED]]      (defaults: 2000 cases, seed 1)
// A file the reader accepts must save to one it accepts with the same values, and
// every preset written must read back (WriteThenReadProblem). A failing case is
// printed with its seed and number, to repeat by hand.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "presets/preset.h"
#include "tests/presets/preset_round_trip.h"
#include "tests/support/scratch_files.h"

namespace {

// Pieces hostile names and lines are made of.
const std::vector<std::string> kPieces = {"a",
                                          "Pad",
                                          " ",
                                          "\t",
                                          "\n",
                                          "\r",
                                          "\x1b[2J",
                                          "\x7f",
                                          "\xc2\x9b",
                                          "\xe9",
                                          "\xff",
                                          "\xc0\xaf",
                                          "\xed\xa0\x80",
                                          "\xe2\x82",
                                          "\xe2\x82\xac",
                                          "\xEF\xBB\xBF",
                                          "\xf0\x9f\x8e\xb9",
                                          "#",
                                          "=",
                                          "name",
                                          "osc1.level",
                                          "1e-50",
                                          "1e-45",
                                          "-0",
                                          "0.5",
                                          "1e50",
                                          "nan",
                                          "pwm",
                                          "tinkertone-preset 1",
                                          std::string(1, '\0')};

class CaseMaker {
 public:
  explicit CaseMaker(uint32_t seed) : m_random(seed) {}

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }

  std::string Hostile(int pieces) {
    std::string s;
    for (int i = 0; i < pieces; ++i) {
      s += Chance(0.2) ? std::string(1, static_cast<char>(Uniform(0, 255)))
                       : kPieces[static_cast<size_t>(Uniform(0, static_cast<int>(kPieces.size()) - 1))];
    }
    return s;
  }

  // A file's stem: no slash, no NUL, short enough for a file name.
  std::string Stem() {
    std::string stem = Hostile(Uniform(1, 8));
    for (char& c : stem) {
      if (c == '/' || c == '\0') c = '_';
    }
    if (stem.size() > 200) stem.resize(200);
    return stem == "." || stem == ".." ? "dots" : stem;
  }

  // The writer's text with some lines changed, dropped or added.
  std::string Text() {
    Preset preset = StartingPreset();
    preset.name = Hostile(Uniform(0, 4));
    std::string text = FormatPreset(preset);
    if (Chance(0.2)) text = "\xEF\xBB\xBF" + text;
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    for (int edits = Uniform(0, 4); edits > 0; --edits) {
      const size_t line = static_cast<size_t>(Uniform(1, static_cast<int>(lines.size()) - 1));
      switch (Uniform(0, 3)) {
        case 0:
          lines.erase(lines.begin() + static_cast<long>(line));
          break;
        case 1:
          lines[line] = lines[line].substr(0, lines[line].find('=') + 1) + " " + Hostile(1);
          break;
        case 2:
          lines.insert(lines.begin() + static_cast<long>(line), "name = " + Hostile(Uniform(1, 5)));
          break;
        default:
          lines[line] += Hostile(1);
          break;
      }
      if (lines.size() < 2) break;
    }
    std::string out;
    for (const std::string& line : lines) out += line + (Chance(0.05) ? "\r\n" : "\n");
    return out;
  }

  // Any value each row holds: its words, whole numbers, floats down to the denormals.
  Preset Random() {
    Preset preset = StartingPreset();
    preset.name = Hostile(Uniform(0, 6));
    for (size_t i = 0; i < static_cast<size_t>(kSoundParameterCount); ++i) {
      const SoundParameter& p = SoundParameters()[i];
      float& v = preset.values[i];
      switch (p.kind) {
        case ParameterKind::kCode:
          v = static_cast<float>(
              p.words[static_cast<size_t>(Uniform(0, static_cast<int>(p.words.size()) - 1))].code);
          break;
        case ParameterKind::kInteger:
          v = static_cast<float>(Uniform(static_cast<int>(p.minimum), static_cast<int>(p.maximum)));
          break;
        case ParameterKind::kDecimal:
          v = Chance(0.3)
                  ? std::ldexp(std::uniform_real_distribution<float>(0, 1)(m_random), -Uniform(0, 160))
                  : std::uniform_real_distribution<float>(p.minimum, p.maximum)(m_random);
          if (Chance(0.1)) v = Chance(0.5) ? p.minimum : p.maximum;
          if (v < p.minimum || v > p.maximum) v = p.minimum;
          break;
      }
    }
    return preset;
  }

 private:
  std::mt19937 m_random;
};

// "" or what went wrong.
std::string Check(CaseMaker& maker, const TempDir& dir) {
  const std::string path = dir.File(maker.Stem() + kPresetExtension);
  if (maker.Chance(0.5)) return WriteThenReadProblem(path, maker.Random());
  const std::string text = maker.Text();
  WriteFileBytes(path, text);
  const PresetRead read = ReadPresetFile(path);
  if (!read.ok) {
    if (read.error.find('\n') != std::string::npos) return "a message of more than one line: " + read.error;
    return "";
  }
  const std::string problem = WriteThenReadProblem(path, read.preset);
  return problem.empty() ? "" : problem + "\n  after reading:\n" + text;
}

}  // namespace

int main(int argc, char** argv) {
  const long cases = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  CaseMaker maker(seed);
  TempDir dir;
  long failures = 0;
  for (long i = 0; i < cases; ++i) {
    const std::string problem = Check(maker, dir);
    if (!problem.empty()) {
      ++failures;
      std::printf("case %ld of seed %u: %s\n", i, seed, problem.c_str());
    }
    for (const std::string& name : ListDirectory(dir.Path())) std::remove(dir.File(name).c_str());
  }
  std::printf("%ld cases from seed %u, %ld failed\n", cases, seed, failures);
  return failures == 0 ? 0 : 1;
}
