#include "app/headless.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/program_audio.h"
#include "app/quillet_app.h"
#include "engine/panel_start_state.h"
#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "platform/jack/jack_client.h"
#include "platform/message_box/message_box.h"
#include "platform/sync/sync.h"
#include "presets/preset.h"

namespace {

constexpr unsigned kStopWaitMs = 2000;
// How often the waiting main thread looks whether the sound ended by itself.
constexpr long kLookEveryNs = 200 * 1000 * 1000;

// The render thread's owner in place of the panel: the stop flag, and the word that
// the device could not be opened or was lost.
class HeadlessTransport : public CRenderThreadOwner {
 public:
  int ReadStopRequested() override {
    CLockGuard guard(m_lock);
    return m_stopRequested;
  }
  void OnOutputGone() override {}

  bool Start(int blockFrames) {
    g_blockConfig.SetBlockLength(blockFrames);
    m_thread = CThread::Create(RenderThreadProc, static_cast<CRenderThreadOwner*>(this));
    return m_thread != nullptr;
  }
  // True once the sound has ended without being asked to.
  bool EndedByItself() { return m_thread->Wait(0); }
  void Stop() {
    {
      CLockGuard guard(m_lock);
      m_stopRequested = 1;
    }
    if (!m_thread->Wait(kStopWaitMs)) m_thread->ForceEnd();
    m_thread.reset();
  }

 private:
  CCriticalSection m_lock{"HeadlessTransport::m_lock"};  // the panel lock's stand-in
  int m_stopRequested = 0;
  std::unique_ptr<CThread> m_thread;
};

// Without a window a message is one of the program's lines on standard error,
// named as its others are; a box's lines are joined into it.
void PresentAsProgramLine(const char*, const char* text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::fprintf(stderr, "tinkertone: %s\n", line.c_str());
}

const char* StreamName(JackStream stream) { return stream == JackStream::kDirect ? "direct" : "lineout"; }

}  // namespace

int RunHeadless(const CommandLine& line) {
  // Every thread started from here on (JACK's, the render thread) inherits the
  // block, so the signals reach only the wait below.
  sigset_t endings;
  sigemptyset(&endings);
  sigaddset(&endings, SIGINT);
  sigaddset(&endings, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &endings, nullptr);

  SetMessageBoxPresenter(PresentAsProgramLine);
  const AudioOptions options = g_app.StartUp();
  if (!ProgramJackClient().IsAlive()) {
    const std::string refusal = ProgramJackClient().Refusal();
    CloseProgramAudio();
    if (refusal.empty()) {
      std::fputs("tinkertone: --headless needs a running JACK server, and none was found\n", stderr);
    } else {
      std::fprintf(stderr, "tinkertone: --headless: %s\n", refusal.c_str());
    }
    return 1;
  }

  ApplyPanelStart(g_synth);
  g_synth.NoteOff();  // a sound module is silent until it is played
  // As the panel opens it: one that cannot be read is named, and the starting sound stays.
  if (!line.presetFile.empty()) {
    const PresetRead read = ReadPresetFile(line.presetFile);
    if (read.ok) {
      ApplySoundValues(g_synth, read.preset.values);
    } else {
      std::fprintf(stderr, "tinkertone: cannot open the preset %s\n", read.error.c_str());
    }
  }
  // The direct stream renders in JACK's cycle; the line-out stream needs its thread.
  const bool direct = StartDirectSound();
  HeadlessTransport transport;
  if (!direct && (options.jackStream == JackStream::kDirect || !transport.Start(options.blockFrames))) {
    CloseProgramAudio();
    std::fputs("tinkertone: the sound could not be started\n", stderr);
    return 1;
  }
  std::printf(
      "tinkertone: playing as JACK client %s (midi_in, out_1, out_2), %s stream; "
      "SIGINT or SIGTERM ends\n",
      ProgramJackClient().Name().c_str(), StreamName(options.jackStream));
  std::fflush(stdout);

  int status = 0;
  const timespec look = {0, kLookEveryNs};
  for (;;) {
    const int signal = sigtimedwait(&endings, nullptr, &look);
    if (signal == SIGINT || signal == SIGTERM) break;
    if (signal < 0 && errno != EAGAIN && errno != EINTR) break;
    LogJackStall();
    LogMissedPrograms();
    const bool ended =
        direct ? DirectSoundLost() : transport.EndedByItself() || !ProgramJackClient().IsAlive();
    if (ended) {
      std::fputs("tinkertone: the sound ended: the JACK server went away\n", stderr);
      status = 1;
      break;
    }
  }
  if (direct) {
    StopDirectSound();
  } else {
    transport.Stop();
  }
  CloseJackOrEnd(status);
  return status;
}
