#pragma once
// A throw-away PulseAudio server with one null sink, for tests that need a server
// of their own: one that starts after the program, or one that dies mid-stream. It
// runs in the foreground as a child of the test on a socket in a temporary directory;
// point PULSE_SERVER at Address() to use it.
#include <string>

#include "tests/support/child_process.h"

class ScratchSoundServer {
 public:
  ScratchSoundServer() = default;
  ~ScratchSoundServer();  // kills the server and removes its directory
  // Returns once the server answers; false with *why otherwise.
  bool Start(std::string* why);
  std::string Address() const { return "unix:" + m_dir + "/native"; }
  // Ends the server at once (SIGKILL), as a crash would.
  void Kill();

  ScratchSoundServer(const ScratchSoundServer&) = delete;
  ScratchSoundServer& operator=(const ScratchSoundServer&) = delete;

 private:
  ChildProcess m_server;
  std::string m_dir;
};
