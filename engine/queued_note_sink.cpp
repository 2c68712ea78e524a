#include "engine/queued_note_sink.h"

static_assert(std::atomic<double>::is_always_lock_free, "the bend crosses threads without a lock");

namespace {

bool Runs(uint32_t run) { return (run & 1u) != 0; }

NoteEvent Event(NoteEvent::Kind kind, int note = 0, int velocity = 0, double value = 0.0) {
  return {kind, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity), 0, value};
}

}  // namespace

uint32_t QueuedNoteSink::ProducerRun() {
  const uint32_t run = m_run.load();
  if (run == m_producerRun) return run;
  m_producerRun = run;
  for (int note = 0; note < 128; ++note)
    m_voicesMayHold[note] = Runs(run) && m_heldVelocity[note].load() != 0;
  m_voicesHavePedal = Runs(run) && m_pedalDown.load();
  m_ended = kNothingEnded;
  return run;
}

bool QueuedNoteSink::QueueSounding(NoteEvent event) {
  event.run = ProducerRun();
  if (!Runs(event.run) || !m_queue.Push(event)) return false;
  m_ended = kNothingEnded;
  return true;
}

void QueuedNoteSink::QueueEnding(NoteEvent::Kind kind, Ending ending) {
  NoteEvent event = Event(kind);
  event.run = ProducerRun();
  if (!Runs(event.run) || m_ended >= ending) return;
  m_queue.Push(event);
  m_ended = ending;
  for (bool& mayHold : m_voicesMayHold) mayHold = false;
}

unsigned QueuedNoteSink::NoteOn(int note, int velocity) {
  m_struck[note].store(++m_strikes);
  m_heldVelocity[note].store(static_cast<uint8_t>(velocity));
  if (QueueSounding(Event(NoteEvent::kNoteOn, note, velocity))) m_voicesMayHold[note] = true;
  return 0;
}

unsigned QueuedNoteSink::NoteOff(int note) {
  const bool wasHeld = m_heldVelocity[note].load() != 0;
  m_heldVelocity[note].store(0);
  QueueRelease(NoteEvent::kNoteOff, note, wasHeld, m_voicesMayHold[note]);
  return 0;
}

unsigned QueuedNoteSink::Bend(double semitones) {
  m_bend.store(semitones);
  QueueSounding(Event(NoteEvent::kBend, 0, 0, semitones));
  return 0;
}

unsigned QueuedNoteSink::Level(float level) {
  m_level.store(level);
  QueueSounding(Event(NoteEvent::kLevel, 0, 0, level));
  return 0;
}

unsigned QueuedNoteSink::PedalDown() {
  m_pedalDown.store(true);
  if (QueueSounding(Event(NoteEvent::kPedalDown))) m_voicesHavePedal = true;
  return 0;
}

unsigned QueuedNoteSink::PedalUp() {
  const bool wasDown = m_pedalDown.load();
  m_pedalDown.store(false);
  QueueRelease(NoteEvent::kPedalUp, 0, wasDown, m_voicesHavePedal);
  return 0;
}

// A run that began just now may have started the voices from the key or pedal as
// it was before this release.
void QueuedNoteSink::QueueRelease(NoteEvent::Kind kind, int note, bool wasDown, bool& voicesHave) {
  const uint32_t before = m_producerRun;
  NoteEvent event = Event(kind, note);
  event.run = ProducerRun();
  if (event.run != before) voicesHave = Runs(event.run) && wasDown;
  if (!voicesHave) return;
  m_queue.Push(event);
  voicesHave = false;
}

unsigned QueuedNoteSink::AllNotesOff() {
  ForgetHeldKeys();
  QueueEnding(NoteEvent::kAllNotesOff, kNotesEnded);
  return 0;
}

unsigned QueuedNoteSink::AllSoundOff() {
  ForgetHeldKeys();
  QueueEnding(NoteEvent::kAllSoundOff, kSoundEnded);
  return 0;
}

unsigned QueuedNoteSink::Reset() {
  ForgetHeldKeys();
  m_bend.store(0.0);
  m_level.store(1.0f);
  m_pedalDown.store(false);
  QueueEnding(NoteEvent::kReset, kAllReset);
  m_voicesHavePedal = false;
  return 0;
}

void QueuedNoteSink::ForgetHeldKeys() {
  for (std::atomic<uint8_t>& velocity : m_heldVelocity) velocity.store(0);
}

void QueuedNoteSink::Start() {
  // No renderer runs, so this thread may take the renderer's end of the ring.
  NoteEvent event;
  while (m_queue.Pop(&event)) {
  }
  if (!Runs(m_run.load())) m_run.fetch_add(1);
}

void QueuedNoteSink::Stop() {
  if (Runs(m_run.load())) m_run.fetch_add(1);
}

void QueuedNoteSink::DeliverTo(NoteSink& voices) {
  const uint32_t run = m_run.load();
  if (!Runs(run)) return;
  NoteEvent event;
  if (run != m_renderRun) {
    m_renderRun = run;
    // A producer that queued just before the Start queued for the run before.
    while (m_queue.Peek(&event) && event.run != run) m_queue.Pop(&event);
    voices.Reset();
    const double bend = m_bend.load();
    if (bend != 0.0) voices.Bend(bend);
    const float level = m_level.load();
    if (level != 1.0f) voices.Level(level);
    if (m_pedalDown.load()) voices.PedalDown();
    SoundHeldKeys(voices);
  }
  while (m_queue.Pop(&event)) {
    if (event.run == run) event.ApplyTo(voices);
  }
}

void QueuedNoteSink::SoundHeldKeys(NoteSink& voices) const {
  struct Key {
    uint32_t struck;
    uint8_t note, velocity;
  };
  Key keys[128];
  int count = 0;
  for (int note = 0; note < 128; ++note) {
    const int velocity = m_heldVelocity[note].load();
    if (velocity == 0) continue;
    // Insertion by strike: at most 128 keys, once a run.
    const Key key{m_struck[note].load(), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
    int at = count++;
    for (; at > 0 && keys[at - 1].struck > key.struck; --at) keys[at] = keys[at - 1];
    keys[at] = key;
  }
  for (int i = 0; i < count; ++i) voices.NoteOn(keys[i].note, keys[i].velocity);
}
