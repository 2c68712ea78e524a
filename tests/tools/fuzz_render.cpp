// Drives tinkertone-render with random hostile argument lists and checks what
// every run leaves behind:
//   fuzz_render [CASES [SEED]]      (defaults: 200 cases, seed 1)
// Each run must exit 0, 1 or 2 (never by a signal, never with a sanitizer report);
// a run that fails must leave the folder as it was, one that succeeds only its
// target; every file written must be a valid WAVE file, and every sample of a
// float one finite. A failing case is printed as a command line to repeat by hand.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/support/tool_process.h"
#include "tests/support/wave_reader.h"
#include "tools/render_settings.h"

namespace {

const std::string kEarlier = "an earlier render";
const std::string kLongName = std::string(251, 'n') + ".wav";  // 255 bytes, the longest legal name

// Targets and the file a successful render writes there: "" none, "-" standard output.
const std::map<std::string, std::string> kTargets = {
    {"out.wav", "out.wav"},
    {"old.wav", "old.wav"},
    {"link.wav", "old.wav"},
    {"null.wav", ""},
    {"dir", ""},
    {"dir/", ""},
    {"dir/in.wav", "dir/in.wav"},
    {"missing/x.wav", ""},
    {"-", "-"},
    {kLongName, kLongName},
    {kLongName + "x", ""},
    {"", ""},
};

// "" and " 1" are added to the values.
std::vector<std::string> HostileValues() {
  std::vector<std::string> values = Words(
      "0 1 -1 -0 1000000 -1000000 1000000.0000001 -1000001 3.4028235e38 -3.4e38 1e39 3e38 1e35 1e33 1e-45 "
      "1e-320 nan -inf Infinity 0x10 1e . 1,2 60,100 127,127 -1,1 60, , 2147483648 -99999999999999999999 "
      "440.5 abc sine sawtooth triangle pulse pwm noise square ramp-up ramp-down sample-hold none amplitude "
      "frequency 192000 192001 999 7 osc3.level");
  values.insert(values.end(), {"", " 1"});
  return values;
}
const std::vector<std::string> kHostileValues = HostileValues();

class CaseMaker {
 public:
  explicit CaseMaker(uint32_t seed) : m_random(seed) {}

  // A third of the cases are well formed, only settings and lengths, so that they
  // reach the engine with its extremes instead of being refused for a typing error.
  std::vector<std::string> Make() {
    m_wellFormed = Chance(0.3);
    std::vector<std::string> args;
    // Float files show a non-finite sample as it is; later options may still override.
    if (Chance(0.5)) args.insert(args.end(), {"--format", "f32"});
    if (m_wellFormed && Chance(0.5)) args.insert(args.end(), {"--start", "engine"});
    if (m_wellFormed) {
      // A random patch: many of the settings, each once, in a random order.
      std::vector<const SettingInfo*> settings;
      for (const SettingInfo& setting : AllSettings()) settings.push_back(&setting);
      std::shuffle(settings.begin(), settings.end(), m_random);
      settings.resize(size_t(Uniform(1, int(settings.size()))));
      for (const SettingInfo* setting : settings) {
        args.push_back(Setting(*setting));
        if (Chance(0.1)) args.insert(args.end(), {"--seconds", Length(true)});
      }
    } else {
      const int items = Uniform(0, 14);
      for (int i = 0; i < items; ++i) AddItem(args);
    }
    // A trailing option without its value now and then.
    if (Hostile(0.03))
      args.push_back(Pick({"-o", "--format", "--blocks", "--seconds", "--frames", "--seed"}));
    return args;
  }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
  bool Hostile(double p) { return !m_wellFormed && Chance(p); }
  std::string Pick(const std::vector<std::string>& from) {
    return from[size_t(Uniform(0, int(from.size()) - 1))];
  }

  std::string Decimal() {
    char text[64];
    switch (Uniform(0, m_wellFormed ? 2 : 3)) {
      case 0:
        std::snprintf(text, sizeof text, "%.9g", std::uniform_real_distribution<double>(-1e6, 1e6)(m_random));
        break;
      case 1:  // any magnitude, most of them beyond the limit
        std::snprintf(text, sizeof text, "%s%.3ge%d", Chance(0.5) ? "-" : "",
                      std::uniform_real_distribution<double>(1, 10)(m_random), Uniform(-330, 40));
        break;
      case 2:
        std::snprintf(text, sizeof text, "%.6f", std::uniform_real_distribution<double>(-2, 2)(m_random));
        break;
      default:
        return Pick(kHostileValues);
    }
    return text;
  }

  // Values at the limit and beyond it, where the engine's own arithmetic gives out.
  std::string Extreme() { return Pick({"1000000", "-1000000", "1e7", "1e33", "1e35", "3e38", "-3.4e38"}); }

  std::string Integer() {
    if (Hostile(0.3)) return Pick(kHostileValues);
    return m_wellFormed ? std::to_string(Uniform(-1000000, 1000000))
                        : std::to_string(Uniform(-1100000, 1100000));
  }

  // Small lengths mostly, so that a case renders in milliseconds; large ones are refused.
  std::string Length(bool seconds) {
    if (Hostile(0.15)) return Pick({"1000001", "-1", "1e9", "nan", "1e400", "x", "", "2.5e5"});
    if (seconds) {
      char text[32];
      std::snprintf(text, sizeof text, "%.4g", std::uniform_real_distribution<double>(0, 0.6)(m_random));
      return text;
    }
    return std::to_string(Uniform(0, 6));
  }

  // A setting of the command's table with a value of its kind, or of another kind.
  std::string Setting(const SettingInfo& s) {
    const std::string name = Hostile(0.05) ? Pick(kHostileValues) : s.name;
    if (Hostile(0.02)) return name;  // no value at all
    std::string value;
    switch (Hostile(0.2) ? ValueKind(Uniform(0, 4)) : s.kind) {
      case ValueKind::Decimal:
        value = Chance(0.5) ? Extreme() : Decimal();
        break;
      case ValueKind::Note:
        value = !Hostile(0.2) ? Integer() + "," + Integer() : Pick(kHostileValues);
        break;
      case ValueKind::Named:
        value = !s.names.empty() && !Hostile(0.3) ? s.names[size_t(Uniform(0, int(s.names.size()) - 1))].name
                                                  : Integer();
        break;
      case ValueKind::SampleRate:
        value = m_wellFormed ? std::to_string(Uniform(kMinSampleRate, kMaxSampleRate)) : Integer();
        break;
      default:
        value = Integer();
    }
    return name + "=" + value;
  }

  void AddItem(std::vector<std::string>& args) {
    const int kind = Uniform(0, 99);
    if (kind < 50) {
      const std::span<const SettingInfo> settings = AllSettings();
      args.push_back(Setting(settings[size_t(Uniform(0, int(settings.size()) - 1))]));
    } else if (kind < 60) {
      args.push_back("--blocks");
      args.push_back(Length(false));
    } else if (kind < 67) {
      args.push_back("--seconds");
      args.push_back(Length(true));
    } else if (kind < 75) {
      args.push_back("-o");
      std::vector<std::string> names;
      for (const auto& t : kTargets) names.push_back(t.first);
      args.push_back(Pick(names));
    } else if (kind < 83) {
      args.push_back("--format");
      args.push_back(Pick({"u8", "s16", "f32", "f32", "F32", "u9", ""}));
    } else if (kind < 87) {
      args.push_back("--start");
      args.push_back(Pick({"panel", "engine", "cold"}));
    } else if (kind < 92) {
      args.push_back("--frames");
      args.push_back(Chance(0.7) ? std::to_string(Uniform(1, 65536))
                                 : Pick({"0", "65537", "-1", "1e3", "x"}));
    } else if (kind < 96) {
      args.push_back("--seed");
      args.push_back(Chance(0.8) ? std::to_string(m_random()) : Pick({"-1", "4294967296", "seed"}));
    } else if (kind < 98) {
      args.push_back("--quiet");
    } else {
      args.push_back(Pick({"--help", "--loud", "-x", "-", "=1"}));
    }
  }

  std::mt19937 m_random;
  bool m_wellFormed = false;
};

// Every name under the folder, recursively, with the bytes of each regular file.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    files[name] =
        entry.is_regular_file() && !entry.is_symlink() ? ReadFileBytes(entry.path()) : "(not a file)";
  }
  return files;
}

void PrepareFolder(const TempDir& dir) {
  WriteFileBytes(dir.File("old.wav"), kEarlier);
  std::filesystem::create_directory(dir.File("dir"));
  std::filesystem::create_symlink("old.wav", dir.File("link.wav"));
  std::filesystem::create_symlink("/dev/null", dir.File("null.wav"));
}

std::string Quoted(const std::vector<std::string>& args) {
  std::string line = "tinkertone-render";
  for (const std::string& a : args) line += " '" + a + "'";
  return line;
}

// How the command reads the arguments of a run that succeeded: --help wins, and the last -o names the target.
struct Expected {
  bool help = false;
  std::string target = "tinkertone.wav";
};

Expected Read(const std::vector<std::string>& args) {
  Expected e;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") e.help = true;
  }
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o") e.target = args[i + 1];
    if (a == "-o" || a == "--format" || a == "--start" || a == "--frames" || a == "--seed" ||
        a == "--blocks" || a == "--seconds")
      ++i;
  }
  return e;
}

// The problem with one run, or "" when it holds.
std::string Check(const std::vector<std::string>& args, int& exitCode) {
  TempDir dir;
  TempDir capture;
  PrepareFolder(dir);
  const auto before = Snapshot(dir.Path());
  const ToolRun run = RunTool(args, dir.Path(), capture.File("stdout"));
  const auto after = Snapshot(dir.Path());
  exitCode = run.exitCode;
  if (run.err.find("Sanitizer") != std::string::npos || run.err.find("runtime error") != std::string::npos)
    return "a sanitizer report:\n" + run.err;
  if (run.exitCode != 0 && run.exitCode != 1 && run.exitCode != 2)
    return "exit status " + std::to_string(run.exitCode) + ":\n" + run.err;
  if (run.exitCode != 0) {
    if (after != before) return "a failed run changed the folder";
    if (run.err.empty() || run.err.find('\n') != run.err.size() - 1)
      return "not one line of error:\n" + run.err;
    return "";
  }
  const Expected e = Read(args);
  auto expected = before;
  std::string written;
  if (!e.help) {
    const auto known = kTargets.find(e.target);
    written = known == kTargets.end() ? e.target : known->second;
    if (!written.empty() && written != "-") expected[written] = after.count(written) ? after.at(written) : "";
  }
  if (after != expected) return "the folder holds other files than before and the target";
  if (e.help || written.empty()) return "";
  const std::string bytes = written == "-" ? ReadFileBytes(capture.File("stdout")) : after.at(written);
  const WaveContents w = ParseWave(bytes);
  if (!w.valid) return "the file written is not a valid WAVE file: " + w.problem;
  if (w.formatTag == 3) {
    for (const float s : FloatSamples(w)) {
      if (!std::isfinite(s)) return "a float sample is not finite";
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const long cases = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
  const uint32_t seed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
  // A sanitizer report must end the run, not pass as exit status 1.
  setenv("ASAN_OPTIONS", "abort_on_error=1", 0);
  setenv("UBSAN_OPTIONS", "halt_on_error=1:abort_on_error=1", 0);
  CaseMaker maker(seed);
  std::map<int, long> statuses;
  long failures = 0;
  for (long i = 0; i < cases; ++i) {
    const std::vector<std::string> args = maker.Make();
    int exitCode = -1;
    const std::string problem = Check(args, exitCode);
    ++statuses[exitCode];
    if (!problem.empty()) {
      ++failures;
      std::printf("case %ld of seed %u: %s\n  %s\n", i, seed, problem.c_str(), Quoted(args).c_str());
    }
  }
  std::printf("%ld cases from seed %u, %ld failed; exit status:", cases, seed, failures);
  for (const auto& [status, count] : statuses) std::printf(" %d: %ld", status, count);
  std::printf("\n");
  return failures == 0 ? 0 : 1;
}
