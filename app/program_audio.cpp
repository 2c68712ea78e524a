#include "app/program_audio.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/quillet_app.h"
#include "diagnostics/debug_log.h"
#include "engine/line_out_format.h"
#include "engine/synth_engine.h"
#include "midi/render_at_events.h"
#include "output/render_thread.h"
#include "platform/jack/jack_client.h"

namespace {

// Tests only: a seed for Noise and Sample and hold, so that what the program plays
// can be compared bit for bit with the renderer's --seed.
constexpr const char* kTestSeedVariable = "TINKERTONE_TEST_SEED";

// How long the program's end waits for the client to close.
constexpr std::chrono::milliseconds kCloseBound{1000};

bool s_directStream = false;        // set once at start
bool s_playingDirect = false;       // the starting thread's own note
bool s_serverRate = false;          // the engine runs at the server's rate, not the line-out's
unsigned s_directRate = 0;          // the starting thread's own note
std::atomic<uint32_t> s_render{0};  // read by the process callback

// On JACK's real-time thread: the rules, the learned controllers, the keyboard's
// queue and the engine neither block nor allocate. The keyboard's notes land at the
// period's start, before its MIDI.
bool Cycle(void*, const JackCycle& cycle) {
  g_keyboardNotes.RunQueued();
  uint32_t index = 0;
  const auto next = [&](TimedMidiMessage* message) {
    JackMidiEvent event;
    while (index < cycle.EventCount()) {
      if (!cycle.Event(index++, &event)) continue;
      *message = {event.frame, event.data, event.size};
      return true;
    }
    return false;
  };
  if (s_render.load(std::memory_order_acquire) == 0 || cycle.Out1() == nullptr) {
    TimedMidiMessage message;
    while (next(&message)) g_noteRules.OnMessage(message.data, message.size);
    return false;
  }
  RenderAtMidiEvents(g_synth, g_noteRules, cycle.Out1(), cycle.Out2(), cycle.Frames(), next);
  return true;
}

}  // namespace

void OpenProgramAudio(const AudioOptions& options) {
  if (const char* seed = std::getenv(kTestSeedVariable)) {
    g_synth.SeedRandomForTest(static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)));
  }
  s_directStream = options.jackStream == JackStream::kDirect;
  JackClient::Setup setup;
  setup.withAudio = options.backend != WaveBackendChoice::kPortAudio;
  setup.connectOutputs = options.connectOutputs;
  setup.hook = &Cycle;
  ProgramJackClient().Configure(setup);
  ProgramJackClient().Refresh();
  ChooseWaveBackend(options.backend);
}

bool CloseProgramAudio() {
  StopDirectSound();
  ForgetWaveBackendChoice();
  // Closing waits for the server's answer, which a stopped server never gives: the
  // close runs on a thread of its own and is abandoned after the bound. The client
  // is a static that outlives such a thread, unless the process ends first.
  struct Closed {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
  };
  auto closed = std::make_shared<Closed>();
  std::thread([closed] {
    ProgramJackClient().Close();
    std::lock_guard<std::mutex> lock(closed->mutex);
    closed->done = true;
    closed->changed.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(closed->mutex);
  return closed->changed.wait_for(lock, kCloseBound, [&] { return closed->done; });
}

bool StartDirectSound() {
  JackClient& client = ProgramJackClient();
  // Either stream: a stall while nothing played is not logged late, as if it held the sound up.
  (void)client.TakeLongestCycleGapMs();
  if (!s_directStream || !client.Refresh() || !client.HasAudio()) {
    // The line-out plays instead (the server has gone, say): at its own rate again.
    if (s_serverRate) g_synth.SetSampleRate(kLineOutSampleRate);
    s_serverRate = false;
    return false;
  }
  // The callback does not render while s_render is clear, so the rate changes between blocks.
  s_directRate = client.SampleRate();
  g_synth.SetSampleRate(static_cast<int>(s_directRate));
  s_serverRate = true;
  client.ConnectOutputsOnce();
  // The voice pool's events cross the queue here too, each delivered as the piece from its frame begins.
  g_synth.PoolNoteQueue().Start();
  s_render.store(1, std::memory_order_release);
  s_playingDirect = true;
  return true;
}

unsigned DirectSoundRate() { return s_directRate; }

void StopDirectSound() {
  s_render.store(0, std::memory_order_release);
  if (s_playingDirect) g_synth.PoolNoteQueue().Stop();
  s_playingDirect = false;
}

bool DirectSoundLost() {
  if (!s_playingDirect || ProgramJackClient().IsAlive()) return false;
  StopDirectSound();
  return true;
}

void LogJackStall() {
  const unsigned stalledMs = ProgramJackClient().TakeLongestCycleGapMs();
  if (stalledMs > LostAfterSilenceMs(kLineOutBlockLength)) {
    DebugLog("Sound held up: the JACK server stalled for %u ms\n", stalledMs);
  }
}
