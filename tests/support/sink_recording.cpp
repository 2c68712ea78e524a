// Recording the private server's test sink with parecord.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tests/support/child_process.h"
#include "tests/support/sound_capture.h"

namespace {

const char* kMissing =
    "the private sound server is missing: run the test under scripts/with-private-pulse.sh "
    "(it starts a PulseAudio server with a null sink and sets PULSE_SERVER and "
    "TINKERTONE_TEST_SINK)";

// Output lines of a shell command; -1 when it fails.
long CountLines(const char* command) {
  int status = -1;
  const std::string out = CommandOutput(command, &status);
  return status == 0 ? std::count(out.begin(), out.end(), '\n') : -1;
}

long RecorderCount() { return CountLines("pactl list short source-outputs 2>/dev/null"); }

}  // namespace

bool PrivateSoundServerReachable(std::string* why) {
  const char* server = std::getenv("PULSE_SERVER");
  const char* sink = std::getenv("TINKERTONE_TEST_SINK");
  if (server == nullptr || *server == '\0' || sink == nullptr || *sink == '\0') {
    *why = std::string(kMissing) + " (PULSE_SERVER or TINKERTONE_TEST_SINK is not set)";
    return false;
  }
  if (CountLines("pactl info >/dev/null 2>&1") < 0) {
    *why = std::string(kMissing) + " (PULSE_SERVER=" + server + " does not answer)";
    return false;
  }
  return true;
}

SinkRecording::~SinkRecording() {
  EndRecorder();
  if (!m_path.empty()) std::remove(m_path.c_str());
}

bool SinkRecording::Start(std::string* why) {
  if (!PrivateSoundServerReachable(why)) return false;
  char path[] = "/tmp/tinkertone-sink-XXXXXX.wav";
  int fd = mkstemps(path, 4);
  if (fd < 0) {
    *why = "cannot create a temporary file";
    return false;
  }
  close(fd);
  m_path = path;
  std::string device = std::string(std::getenv("TINKERTONE_TEST_SINK")) + ".monitor";
  long before = RecorderCount();
  // The recorder must neither outlive a test that aborts nor hold the test's
  // output open, or the test runner waits on it for ever.
  ChildSetup setup;
  setup.endsWithTest = true;
  if (!m_recorder.Start({"parecord", "--latency-msec=20", "-d", device, "--file-format=wav", m_path},
                        setup)) {
    *why = "cannot start parecord (install pulseaudio-utils)";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The server is asked again each time the recorder has not ended within 20 ms.
  while (RecorderCount() <= before) {
    if (m_recorder.WaitFor(std::chrono::milliseconds(20))) {
      *why = "parecord could not be started (install pulseaudio-utils)";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      *why = "parecord did not connect to the sound server";
      EndRecorder();
      return false;
    }
  }
  return true;
}

// parecord finishes the file on SIGINT.
bool SinkRecording::EndRecorder() {
  return m_recorder.Started() && m_recorder.End(SIGINT, std::chrono::seconds(5)).has_value();
}

bool SinkRecording::Stop(WavData* wav, std::string* why) {
  if (!m_recorder.Started()) {
    *why = "the recording was not started";
    return false;
  }
  if (!EndRecorder()) {
    *why = "parecord did not stop within 5 s";
    return false;
  }
  return ReadWavFile(m_path, wav, why);
}
