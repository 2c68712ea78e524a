#include "tests/support/scratch_sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

ScratchSoundServer::~ScratchSoundServer() {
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

  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + home};
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("HOME=", 0) != 0 &&
        entry.rfind("PULSE_SERVER=", 0) != 0) {
      env.push_back(entry);
    }
  }
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string socket = "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_dir + "/native";
  std::string log = "--log-target=file:" + m_dir + "/pulse.log";
  const char* argv[] = {"pulseaudio",
                        "--daemonize=no",
                        "-n",
                        "--exit-idle-time=-1",
                        "--disallow-exit",
                        "--no-cpu-limit=yes",
                        log.c_str(),
                        socket.c_str(),
                        "--load=module-null-sink sink_name=scratchsink",
                        nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  int spawned = posix_spawnp(&m_pid, "pulseaudio", &quiet, nullptr, const_cast<char**>(argv), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    m_pid = -1;
    *why = "cannot start pulseaudio (install pulseaudio)";
    return false;
  }
  std::string probe = "PULSE_SERVER='" + Address() + "' pactl info >/dev/null 2>&1";
  for (int i = 0; i < 200; ++i) {
    if (std::system(probe.c_str()) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *why = "the scratch PulseAudio server did not answer within 10 s; see " + m_dir + "/pulse.log";
  return false;
}

void ScratchSoundServer::Kill() {
  if (m_pid < 0) return;
  kill(m_pid, SIGKILL);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
}
