// The render thread: owns one line-out output for its whole life and loops
// wait for readiness, render a block, write it, check the stop flag.
//
// A forced end cannot kill a thread here, so it abandons it instead, and this
// file keeps the promise that an abandoned thread touches nothing its panel owns:
// - the owner (and through it the panel lock) is read only inside a ThreadGate;
//   a gate that is not entered means the thread was abandoned, which is taken as
//   a stop request. ForceEnd waits for an entered gate to close, so once it
//   returns the thread can no longer reach the owner, and the panel lock is
//   never left held (the owner takes and releases it within the gate).
// - everything else the thread uses is its own (output, float buffers) or
//   outlives the panel (g_synth, g_blockConfig). The layer's blocking calls it
//   can be stuck in (SleepMs, the output's close wait, a message box) return at
//   once when abandoned, so the thread runs on to its own clean-up and ends.
//
// A device that is lost while playing (its sound server died) would leave the
// thread waiting for readiness for ever, so it is given up on when the wave layer
// reports it lost. A device whose sound system may also fall silent without a word
// is given up on, too, when no buffer has come back for eight block lengths once it
// plays; a fresh sound server may hold a new stream back for a second or two before
// it starts to play, so until eight blocks have gone out the allowance is longer. A
// device whose sound system always reports its loss (JACK's) is waited for however
// long it is silent: its server has only stalled, and the sound resumes with it.
// The thread then closes a lost device, says so once and tells the panel, so that
// Start tries again. A device that cannot be opened at all ends the thread the same way, with
// the one message the output has shown.
#include "output/render_thread.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "diagnostics/debug_log.h"
#include "diagnostics/show_message.h"
#include "diagnostics/string_ids.h"
#include "engine/line_out_format.h"
#include "engine/synth_engine.h"
#include "output/output_line_out.h"

namespace {

constexpr unsigned kReadyPollMs = 10;
constexpr int kLostAfterBlocks = 8;
constexpr int kLostBeforePlayingAfterBlocks = 64;
constexpr unsigned kNeverLost = std::numeric_limits<unsigned>::max();

// Polls of the ready flag that last as long as `blocks` blocks of `frames` frames.
// Short blocks (a JACK period) would make that a few tens of milliseconds, which a
// loaded machine can miss: it is never shorter than for the standard block.
unsigned PollsFor(int blocks, int frames) {
  const int allowanceFrames = std::max(frames, kLineOutBlockLength);
  const auto ms = static_cast<unsigned>(blocks * 1000.0 * allowanceFrames / kLineOutSampleRate);
  return (ms + kReadyPollMs - 1) / kReadyPollMs;
}

int StopRequested(CRenderThreadOwner* owner) {
  ThreadGate gate;
  if (!gate.Entered()) return 1;
  return owner->ReadStopRequested();
}

void ReportGone(CRenderThreadOwner* owner) {
  ThreadGate gate;
  if (gate.Entered()) owner->OnOutputGone();
}

enum class Readiness { kReady, kStop, kLost, kSilent };

// Waits until the output may take the next block. The completion wakes the wait at
// once, so a short block is rendered in time; the stop flag is still read at least
// every kReadyPollMs. Polls are counted rather than clock time taken, so a thread
// starved by a loaded machine never gives up early.
Readiness WaitUntilReady(COutputLineOut& output, CRenderThreadOwner* owner, unsigned lostAfterPolls) {
  for (unsigned polls = 0; !output.IsReady(); ++polls) {
    if (StopRequested(owner)) return Readiness::kStop;
    if (output.IsLost()) return Readiness::kLost;
    if (polls >= lostAfterPolls) return Readiness::kSilent;
    output.WaitForCompletion(kReadyPollMs);
  }
  return Readiness::kReady;
}

}  // namespace

void CBlockConfig::SetBlockLength(int frames) {
  CLockGuard guard(m_lock);
  m_blockLength = frames;
}

int CBlockConfig::GetBlockLength() {
  CLockGuard guard(m_lock);
  return m_blockLength;
}

unsigned LostAfterSilenceMs(int frames) { return PollsFor(kLostAfterBlocks, frames) * kReadyPollMs; }

unsigned RenderThreadProc(void* argument) {
  SetCurrentThreadName("render");
  auto* owner = static_cast<CRenderThreadOwner*>(argument);
  const int frames = g_blockConfig.GetBlockLength();
  // A short block leaves the thread a few milliseconds to render the next one, which
  // a fully loaded machine would not give a thread of ordinary priority. The standard
  // block keeps the thread as it always was.
  if (frames < kLineOutBlockLength) (void)RaiseCurrentThreadPriority();

  COutputLineOut output;
  output.SetChannels(2);
  output.SetBitsPerSample(8);
  output.SetSampleRate(kLineOutSampleRate);
  output.Resize(frames);

  std::vector<float> channel1(frames);
  std::vector<float> channel2(frames);

  Readiness lost = Readiness::kReady;
  unsigned allowance = 0;  // polls the latest wait allowed
  // A failed open has told the user itself (and logged why): the thread only ends,
  // and the panel goes back to Stopped.
  const bool opened = output.Open() != 0;
  if (opened) {
    const bool timesOut = output.ReportsLoss() == 0;  // otherwise only its own word loses it
    const unsigned lostWhilePlaying = timesOut ? PollsFor(kLostAfterBlocks, frames) : kNeverLost;
    const unsigned lostBeforePlaying =
        timesOut ? PollsFor(kLostBeforePlayingAfterBlocks, frames) : kNeverLost;
    // The voice pool's note events cross to this thread while it renders.
    g_synth.PoolNoteQueue().Start();
    bool running = !StopRequested(owner);
    int written = 0;  // counted up to kLostAfterBlocks only
    while (running) {
      const bool playing = written >= kLostAfterBlocks;
      allowance = playing ? lostWhilePlaying : lostBeforePlaying;
      const Readiness readiness = WaitUntilReady(output, owner, allowance);
      if (readiness != Readiness::kReady) {
        if (readiness != Readiness::kStop) lost = readiness;
        break;
      }
      g_synth.Render(channel1.data(), channel2.data(), frames);
      output.Write(channel1.data(), channel2.data(), frames);
      if (!playing) ++written;
      running = !StopRequested(owner);
    }
    g_synth.PoolNoteQueue().Stop();
  }

  // A lost device is let go of before the user is told, and the panel only after.
  const bool gone = lost != Readiness::kReady;
  if (gone) output.MarkLost();
  output.Close();
  if (gone) {
    if (lost == Readiness::kLost) {
      DebugLog("Lost the audio output device: the sound system reported it gone\n");
    } else {
      DebugLog("Lost the audio output device: no buffer came back for %u ms\n", allowance * kReadyPollMs);
    }
    ShowMessageById(IDS_LOST_OUTPUT_DEVICE);
  }
  if (gone || !opened) ReportGone(owner);
  return 0;
}
