/*
 * Runs a PulseAudio server as a child process whose socket, log and home all lie in one temporary
 * directory. Start launches it and polls until a client gets an answer; the destructor ends it and
 * then deletes the directory.
 */
#include "tests/support/scratch_sound_server.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

ScratchSoundServer::~ScratchSoundServer() {
  // The server goes first, since its log and socket are in the directory being deleted.
  Kill();
  if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
}

bool ScratchSoundServer::Start(std::string* why) {
  char dir[] = "/tmp/tinkertone-scratch-pulse.XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    *why = "cannot create a temporary directory";
    return false;
  }
  m_dir = dir;
  std::string runtime = m_dir + "/runtime", home = m_dir + "/home";
  mkdir(runtime.c_str(), 0700);
  mkdir(home.c_str(), 0700);

  ChildSetup setup;
  setup.environment = {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + home, "PULSE_SERVER"};
  // With -n the default startup script is skipped, leaving just the two modules named here: the
  // socket Address() gives and a null sink.
  const bool started =
      m_server.Start({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit",
                      "--no-cpu-limit=yes", "--log-target=file:" + m_dir + "/pulse.log",
                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_dir + "/native",
                      "--load=module-null-sink sink_name=scratchsink"},
                     setup);
  if (!started) {
    *why = "cannot start pulseaudio (install pulseaudio)";
    return false;
  }
  std::string probe = "PULSE_SERVER='" + Address() + "' pactl info >/dev/null 2>&1";
  // Asked again each time the server has not ended within 50 ms.
  for (int i = 0; i < 200; ++i) {
    if (std::system(probe.c_str()) == 0) return true;
    if (m_server.WaitFor(std::chrono::milliseconds(50))) {
      *why = "the scratch PulseAudio server ended at its start; see " + m_dir + "/pulse.log";
      return false;
    }
  }
  *why = "the scratch PulseAudio server did not answer within 10 s; see " + m_dir + "/pulse.log";
  return false;
}

void ScratchSoundServer::Kill() {
  m_server.Signal(SIGKILL);
  // Waiting after the signal means the process has ended before the caller goes on.
  m_server.Wait();
}
