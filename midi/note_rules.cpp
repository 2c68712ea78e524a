#include "midi/note_rules.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kChannelPressure = 0xD0;
constexpr int kPitchBend = 0xE0;
constexpr int kSystem = 0xF0;
constexpr int kSystemReset = 0xFF;

constexpr int kModulationWheel = 1;
constexpr int kChannelVolume = 7;
constexpr int kSustainPedal = 64;
constexpr int kPedalDownFrom = 64;
constexpr int kAllSoundOff = 120;
constexpr int kResetAllControllers = 121;
constexpr int kAllNotesOff = 123;

}  // namespace

NoteRules::NoteRules(CSynthEngine& engine, PoolCalls pool)
    : m_engine(engine),
      m_voices(m_classic, pool == PoolCalls::kDirect ? engine.PoolNotes() : engine.PoolNoteQueue()),
      m_sink(m_voices) {}

NoteRules::NoteRules(CSynthEngine& engine, NoteSink& sink)
    : m_engine(engine), m_voices(m_classic, m_classic), m_sink(sink) {}

void NoteRules::OnMessage(const unsigned char* data, int size) {
  if (data == nullptr || size < 1) return;
  const int status = data[0];
  // A data byte first is running status: the message it continues is not known here.
  if (status < 0x80) return;
  if (status == kSystemReset) {
    if (size == 1) Reset();
    return;
  }
  if (status >= kSystem) return;  // sysex, system common, the other real-time bytes
  if (m_channel != kOmni && (status & 0x0F) != m_channel - 1) return;
  const int kind = status & 0xF0;
  const int length = kind == kProgramChange || kind == kChannelPressure ? 2 : 3;
  if (size != length) return;
  for (int i = 1; i < size; ++i) {
    if (data[i] >= 0x80) return;
  }
  switch (kind) {
    case kNoteOn:
      if (data[2] != 0) {
        NoteOn(data[1], data[2]);
        break;
      }
      [[fallthrough]];  // velocity 0 is a note off
    case kNoteOff:
      NoteOff(data[1]);
      break;
    case kControlChange:
      ControlChange(data[1], data[2]);
      break;
    case kPitchBend:
      PitchBend(data[1] | (data[2] << 7));
      break;
    case kProgramChange:
      ProgramChange(data[1]);
      break;
    default:
      break;
  }
}

void NoteRules::EndAllNotes() {
  ForgetHeldKeys();
  Publish(m_sink.AllNotesOff());
}

void NoteRules::EndAllSound() {
  ForgetHeldKeys();
  ForgetSustainedKeys();
  Publish(m_sink.AllSoundOff());
}

void NoteRules::Reset() {
  ForgetHeldKeys();
  ForgetSustainedKeys();
  m_bend = kBendCentre;
  m_masterLevel = 1.0f;
  m_pedalDown = false;
  Publish(m_sink.Reset());
}

void NoteRules::Panic() {
  Pedal(false);
  EndAllNotes();
  EndAllSound();
}

// A key let go with the pedal down sounds on, as the voices keep it.
void NoteRules::ForgetHeldKeys() {
  for (int note = 0; note < 128; ++note) {
    if (m_heldVelocity[note] == 0) continue;
    m_heldVelocity[note] = 0;
    if (m_pedalDown) m_sustained.Add(note);
    ShowKey(note);
  }
  m_heldCount = 0;
}

void NoteRules::ForgetSustainedKeys() {
  const KeySet sustained = m_sustained;
  m_sustained = {};
  for (int note = 0; note < 128; ++note) {
    if (sustained.Has(note)) ShowKey(note);
  }
}

// The sound only: the sounding note, its volume and the gate stay as they are.
// The count brackets the engine's writes, as a sequence lock's writer does.
void NoteRules::ProgramChange(int program) {
  if (program >= static_cast<int>(m_programs.size())) return;
  const std::optional<SoundValues>& values = m_programs[static_cast<size_t>(program)];
  if (!values) {
    m_missedPrograms[program / 64].fetch_or(uint64_t{1} << (program % 64), std::memory_order_relaxed);
    return;
  }
  m_programSequence.fetch_add(1, std::memory_order_acquire);
  ApplySoundValues(m_engine, *values);
  m_lastProgram.store(program, std::memory_order_relaxed);
  m_programSequence.fetch_add(1, std::memory_order_release);
  Publish(kSoundChanged);
}

unsigned NoteRules::TakeChanges() { return m_changes.exchange(0, std::memory_order_acquire); }

bool NoteRules::ReadProgramSound(ProgramSound* sound) const {
  const unsigned before = m_programSequence.load(std::memory_order_acquire);
  if ((before & 1u) != 0) return false;
  sound->program = m_lastProgram.load(std::memory_order_relaxed);
  sound->values = CaptureSoundValues(m_engine);
  // Adding nothing, with release: whichever Program Change comes after this in the
  // count's order takes these reads as done before its writes; one that came before
  // shows in the count.
  if (m_programSequence.fetch_add(0, std::memory_order_release) != before) return false;
  sound->count = before / 2;
  return true;
}

int NoteRules::TakeMissedProgram() {
  for (int word = 0; word < 2; ++word) {
    const uint64_t fresh = m_missedPrograms[word].load(std::memory_order_relaxed) & ~m_takenMissed[word];
    if (fresh == 0) continue;
    const int bit = std::countr_zero(fresh);
    m_takenMissed[word] |= uint64_t{1} << bit;
    return word * 64 + bit;
  }
  return -1;
}

void NoteRules::Publish(unsigned changes) { m_changes.fetch_or(changes, std::memory_order_release); }

void NoteRules::NoteOn(int note, int velocity) {
  if (m_heldVelocity[note] == 0) ++m_heldCount;
  m_heldVelocity[note] = static_cast<uint8_t>(velocity);
  ShowKey(note);
  Publish(m_sink.NoteOn(note, velocity));
}

void NoteRules::NoteOff(int note) {
  if (m_heldVelocity[note] == 0) return;
  m_heldVelocity[note] = 0;
  --m_heldCount;
  if (m_pedalDown) m_sustained.Add(note);
  ShowKey(note);
  Publish(m_sink.NoteOff(note));
}

double NoteRules::BendSemitones(int range) const {
  return static_cast<double>(range) * (m_bend - kBendCentre) / kBendCentre;
}

// The classic voice's bend is computed from its own narrower range, not scaled down
// from the pool's, so that up to its range it bends exactly as it always has.
unsigned NoteRules::SendBend() {
  const double semitones = BendSemitones(m_bendRange);
  if (&m_sink != &m_voices) return m_sink.Bend(semitones);
  return m_voices.Bend(BendSemitones(std::min(m_bendRange, ClassicNoteSink::kMaxBendRange)), semitones);
}

void NoteRules::SetMasterLevel(float level) {
  m_masterLevel = level;
  Publish(m_sink.Level(level));
}

void NoteRules::SetChannel(int channel) {
  const int heard = channel >= 1 && channel <= kLastChannel ? channel : kOmni;
  if (heard == m_channel) return;
  m_channel = heard;
  if (m_heldCount > 0) EndAllNotes();
}

void NoteRules::SetBendRange(int semitones) {
  const int range = semitones < 0 ? 0 : semitones > kMaxBendRange ? kMaxBendRange : semitones;
  if (range == m_bendRange) return;
  m_bendRange = range;
  if (m_bend != kBendCentre) Publish(SendBend());
}

void NoteRules::PitchBend(int value) {
  m_bend = value;
  Publish(SendBend());
}

void NoteRules::ControlChange(int controller, int value) {
  if (m_controllerHook != nullptr && m_controllerHook(m_controllerContext, controller, value)) return;
  switch (controller) {
    case kModulationWheel:
      m_engine.SetLfoDepth(static_cast<float>(value / 127.0));
      Publish(kLfoDepthChanged);
      break;
    case kChannelVolume:
      SetMasterLevel(static_cast<float>(value / 127.0));
      break;
    case kSustainPedal:
      Pedal(value >= kPedalDownFrom);
      break;
    case kAllSoundOff:
      EndAllSound();
      break;
    case kAllNotesOff:
      EndAllNotes();
      break;
    case kResetAllControllers:
      Reset();
      break;
    default:
      break;
  }
}

void NoteRules::Pedal(bool down) {
  if (down == m_pedalDown) return;
  m_pedalDown = down;
  if (!down) ForgetSustainedKeys();
  Publish(down ? m_sink.PedalDown() : m_sink.PedalUp());
}
