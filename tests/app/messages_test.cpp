// The programs' messages against hostile file names and values, and the JACK
// server's answers: each message is one line that names its program, with
// control characters and bytes that are not UTF-8 shown escaped. Run whole under
// with-private-jack.sh; a row may start that server again with a port limit first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_process.h"

namespace {

enum class Program { kTinkertone, kRender };
enum class Server { kNone, kRunning, kPortLimited };

struct MessageCase {
  const char* label;
  Program program;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  Server server;
  int exitCode;
  std::string line;  // one line of standard error, without its line feed
  bool alone;        // and the only one
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

bool HasControl(const std::string& line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The sanitizers' settings for the real program, as the other tests of it run it.
std::vector<std::string> SanitizerEnvironment() {
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const char* tsan = std::getenv("TSAN_OPTIONS");
  return {std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
              "suppressions=" + LSAN_SUPPRESSIONS,
          std::string("TSAN_OPTIONS=") + (tsan ? std::string(tsan) + ":" : "") +
              "ignore_noninstrumented_modules=1"};
}

// The private server, started again with room for its own ports only, so that it
// refuses the client's; and then as it was.
class PortLimitedServer {
 public:
  PortLimitedServer() { m_ok = Restart("5"); }
  ~PortLimitedServer() { Restart("0"); }
  bool Ok() const { return m_ok; }

 private:
  static bool Restart(const std::string& ports) {
    int status = -1;
    CommandOutput(std::string("bash ") + WITH_PRIVATE_JACK + " --stop && bash " + WITH_PRIVATE_JACK +
                      " --start --port-max " + ports + " 2>&1",
                  &status);
    return status == 0;
  }
  bool m_ok = false;
};

TEST(Messages, OneLineEachThatNamesItsProgramWithControlsShownEscaped) {
  ASSERT_NE(std::getenv("JACK_DEFAULT_SERVER"), nullptr) << "run under with-private-jack.sh";
  TempDir dir;
  // A bank of one good sound, a broken file and an unnumbered one, whose names would forge lines.
  const std::string bank = dir.File("bank");
  ASSERT_EQ(CommandOutput("mkdir '" + bank + "' && echo ok"), "ok\n");
  WriteFileBytes(bank + "/00-good.tinkertone", "tinkertone-preset 1\n");
  WriteFileBytes(bank + "/01-bad\nwarning: forged.tinkertone", "junk\n");
  WriteFileBytes(bank + "/un\nnumbered.tinkertone", "tinkertone-preset 1\n");
  // No display, no sound server but JACK, and settings of the test's own.
  const std::vector<std::string> headless = {"DISPLAY",
                                             "WAYLAND_DISPLAY",
                                             "HOME=" + dir.Path(),
                                             "XDG_CONFIG_HOME=" + dir.Path(),
                                             "PULSE_SERVER=unix:" + dir.File("no-sound-server"),
                                             "ALSA_CONFIG_PATH=" + dir.File("no-alsa.conf"),
                                             "TINKERTONE_CONNECT_OUTPUTS=false"};
  const MessageCase cases[] = {
      {"an unknown option with a line feed",
       Program::kTinkertone,
       {"--x\ny"},
       {},
       Server::kNone,
       2,
       "tinkertone: unknown option '--x\\ny' (tinkertone --help lists the options)",
       true},
      {"a second file with an escape sequence",
       Program::kTinkertone,
       {"a.tinkertone", "b\x1b[2J"},
       {},
       Server::kNone,
       2,
       "tinkertone: only one preset file can be opened, not also 'b\\x1B[2J'",
       true},
      {"a value with a tab",
       Program::kTinkertone,
       {"--block-frames", "1\t2"},
       {},
       Server::kNone,
       2,
       "tinkertone: --block-frames: block frames must be a power of two from 64 to 2048, not '1\\t2'",
       true},
      {"a MIDI channel with a line feed",
       Program::kTinkertone,
       {"--midi-channel", "1\n7"},
       {},
       Server::kNone,
       2,
       "tinkertone: --midi-channel: channel must be omni or 1 to 16, not '1\\n7'",
       true},
      {"no server",
       Program::kTinkertone,
       {"--headless"},
       headless,
       Server::kNone,
       1,
       "tinkertone: --headless needs a running JACK server, and none was found",
       true},
      {"a server that refuses the client",
       Program::kTinkertone,
       {"--headless"},
       headless,
       Server::kPortLimited,
       1,
       "tinkertone: --headless: the JACK server refused the client: its ports could not be registered",
       true},
      {"a message box without a window",
       Program::kTinkertone,
       {"--headless", "--jack-stream", "lineout"},
       [&] {
         std::vector<std::string> e = headless;
         e.push_back("TINKERTONE_BACKEND=portaudio");
         return e;
       }(),
       Server::kRunning,
       1,
       "tinkertone: ERROR: Cannot open audio output device! ALSA has no configuration.",
       false},
      {"a setting with an escape sequence",
       Program::kRender,
       {"osc1.level=\x1b[2J"},
       {},
       Server::kNone,
       2,
       "tinkertone-render: osc1.level=\\x1B[2J: malformed value; expected a finite decimal number from "
       "-1000000 to 1000000",
       true},
      {"an option's value with a line feed",
       Program::kRender,
       {"--format", "s\n16"},
       {},
       Server::kNone,
       2,
       "tinkertone-render: --format s\\n16: expected u8, s16 or f32",
       true},
      {"a preset file's Latin-1 name",
       Program::kRender,
       {"--preset", "caf\xe9\n.tinkertone"},
       {},
       Server::kNone,
       2,
       "tinkertone-render: caf\\xE9\\n.tinkertone: No such file or directory",
       true},
      {"an output file's name",
       Program::kRender,
       {"-o", "missing/a\nb.wav", "--blocks", "1"},
       {},
       Server::kNone,
       1,
       "ERROR: Cannot create audio output file!: No such file or directory: missing/a\\nb.wav",
       true},
      {"a broken bank file's name",
       Program::kRender,
       {"program=0", "-o", "out.wav"},
       {"TINKERTONE_PRESET_DIR=bank"},
       Server::kNone,
       0,
       "tinkertone-render: warning: bank/01-bad\\nwarning: forged.tinkertone:1: not a Tinkertone preset (the "
       "first line must be \"tinkertone-preset 1\")",
       false},
      {"an unnumbered bank file's name",
       Program::kRender,
       {"program=0", "-o", "out.wav"},
       {"TINKERTONE_PRESET_DIR=bank"},
       Server::kNone,
       0,
       "tinkertone-render: warning: bank/un\\nnumbered.tinkertone: not numbered as the other files of the "
       "bank "
       "are (NN-name.tinkertone); left out",
       false},
  };
  const std::string server = std::getenv("JACK_DEFAULT_SERVER");
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.label);
#if defined(__SANITIZE_THREAD__)
    // A client closed while its thread runs in the uninstrumented JACK library is
    // reported as "finished with ignores enabled" (see system_headless); the plain
    // and address builds check the rows with a server.
    if (c.server != Server::kNone) continue;
#endif
    std::optional<PortLimitedServer> limited;
    if (c.server == Server::kPortLimited) {
      limited.emplace();
      ASSERT_TRUE(limited->Ok());
    }
    ChildSetup setup;
    setup.environment = SanitizerEnvironment();
    setup.environment.insert(setup.environment.end(), c.environment.begin(), c.environment.end());
    if (c.server == Server::kNone) setup.environment.push_back("JACK_DEFAULT_SERVER=" + server + "-none");
    const std::string program = c.program == Program::kTinkertone ? PROGRAM_PATH : TOOL_PATH;
    ChildProcess run =
        SpawnTool(c.args, dir.Path(), dir.File("run.out"), dir.File("run.err"), setup, program);
    ASSERT_TRUE(run.Started());
    const std::optional<int> status = run.WaitFor(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "still running after 60 s";
    EXPECT_EQ(*status, c.exitCode);
    const std::string err = ReadFileBytes(dir.File("run.err"));
    const std::vector<std::string> lines = Lines(err);
    if (c.alone) {
      EXPECT_EQ(err, c.line + "\n");
    } else {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << err;
    }
    for (const std::string& line : lines) {
      EXPECT_FALSE(HasControl(line)) << line;
      EXPECT_NE(line.rfind("Corvane:", 0), 0u) << line;
    }
  }
}

}  // namespace
