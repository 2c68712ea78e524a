#pragma once
// The note rules' sink for voices that render on another thread: the rules' calls
// cross in a NoteQueue, and the renderer hands them to the voices at the start of
// each render call (DeliverTo). Where rules and rendering share one thread (the
// plugin, JACK's direct stream) the rules call the voices' sink directly instead.
//
// Nothing is queued while no renderer runs: the sink keeps what the voices must
// begin from (the held keys with their velocities, the bend, the level, the pedal),
// and the first render call of a run starts the voices from it, after a Reset, and
// drops whatever an earlier run left queued. So notes played into a stopped
// program are neither stuck nor replayed at Start.
//
// When the ring runs short (a consumer that has stopped taking events) note ons,
// bends, levels and pedal downs are refused, the key staying held here; a note off
// is queued whenever the voices may be sounding its key, a pedal up whenever the
// voices had the pedal down, and each of all notes off, all sound off and reset
// unless one that does as much is queued since the last event that started sound.
// At most 128 note offs, one pedal up and three of the others can so follow a
// refusal, which the ring's reserve holds.
//
// Threads: the rules' calls on one producer thread at a time; Start and Stop on
// the thread that starts and stops the renderer, while it does not render;
// DeliverTo on the renderer's thread. No lock, no allocation.
#include <atomic>
#include <cstdint>

#include "engine/note_queue.h"
#include "engine/note_sink.h"

class QueuedNoteSink final : public NoteSink {
 public:
  QueuedNoteSink() = default;
  QueuedNoteSink(const QueuedNoteSink&) = delete;
  QueuedNoteSink& operator=(const QueuedNoteSink&) = delete;

  // The rules' thread. The voices change no panel-visible value: each returns 0.
  unsigned NoteOn(int note, int velocity) override;
  unsigned NoteOff(int note) override;
  unsigned Bend(double semitones) override;
  unsigned Level(float level) override;
  unsigned PedalDown() override;
  unsigned PedalUp() override;
  unsigned AllNotesOff() override;
  unsigned AllSoundOff() override;
  unsigned Reset() override;

  // The transport, while no renderer runs: from Start the rules' calls are queued
  // for the renderer, from Stop no longer.
  void Start();
  void Stop();

  // The renderer, at the start of each render call.
  void DeliverTo(NoteSink& voices);

 private:
  // What an all notes off, all sound off and reset each do, in order: each does
  // all that those before it do.
  enum Ending : uint8_t { kNothingEnded, kNotesEnded, kSoundEnded, kAllReset };

  // The run the producer queues for, odd while a renderer runs; on seeing a new
  // run the producer's bookkeeping starts from what the voices will begin from.
  uint32_t ProducerRun();
  // Queues an event that starts or changes sound, unless no renderer runs or the ring is short.
  bool QueueSounding(NoteEvent event);
  void QueueEnding(NoteEvent::Kind kind, Ending ending);
  // Queues a note off or pedal up while the voices may have the key or pedal down.
  void QueueRelease(NoteEvent::Kind kind, int note, bool wasDown, bool& voicesHave);
  void ForgetHeldKeys();
  // The renderer: the held keys to the voices, in the order they were struck.
  void SoundHeldKeys(NoteSink& voices) const;

  NoteQueue m_queue;
  // Each Start and Stop adds one. Sequentially consistent, as is what the voices
  // begin from: a producer that missed a Start wrote before the renderer reads.
  std::atomic<uint32_t> m_run{0};

  // What the voices begin from at Start: written by the producer, read by the renderer.
  std::atomic<uint8_t> m_heldVelocity[128] = {};
  // When each held key was struck, counted, so that Start sounds them in that order:
  // mono and legato play the latest.
  std::atomic<uint32_t> m_struck[128] = {};
  std::atomic<double> m_bend{0.0};
  std::atomic<float> m_level{1.0f};
  std::atomic<bool> m_pedalDown{false};

  // The producer's own.
  uint32_t m_producerRun = 0;
  uint32_t m_strikes = 0;
  bool m_voicesMayHold[128] = {};
  bool m_voicesHavePedal = false;
  Ending m_ended = kNothingEnded;

  // The renderer's own.
  uint32_t m_renderRun = 0;
};
