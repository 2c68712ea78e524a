// Recording the private server's test sink with parecord.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/sound_capture.h"

namespace {

const char* kMissing =
    "the private sound server is missing: run the test under scripts/with-private-pulse.sh "
    "(it starts a PulseAudio server with a null sink and sets PULSE_SERVER and "
    "TINKERTONE_TEST_SINK)";

// Output lines of a shell command; -1 when it fails.
long CountLines(const char* command) {
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return -1;
  long lines = 0;
  for (int c; (c = std::fgetc(pipe)) != EOF;) lines += c == '\n';
  return pclose(pipe) == 0 ? lines : -1;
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
  const char* argv[] = {"parecord",          "--latency-msec=20", "-d",   device.c_str(),
                        "--file-format=wav", m_path.c_str(),      nullptr};
  m_pid = fork();
  if (m_pid == 0) {
    // The recorder must neither outlive a test that aborts nor hold the test's
    // output open, or the test runner waits on it for ever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    execvp("parecord", const_cast<char**>(argv));
    _exit(127);
  }
  if (m_pid < 0) {
    *why = "cannot start parecord";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (RecorderCount() <= before) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      *why = "parecord could not be started (install pulseaudio-utils)";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      *why = "parecord did not connect to the sound server";
      EndRecorder();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool SinkRecording::EndRecorder() {
  if (m_pid < 0) return false;
  kill(m_pid, SIGINT);  // parecord finishes the file on SIGINT
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
  }
  m_pid = -1;
  return ended;
}

bool SinkRecording::Stop(WavData* wav, std::string* why) {
  if (m_pid < 0) {
    *why = "the recording was not started";
    return false;
  }
  if (!EndRecorder()) {
    *why = "parecord did not stop within 5 s";
    return false;
  }
  return ReadWavFile(m_path, wav, why);
}
