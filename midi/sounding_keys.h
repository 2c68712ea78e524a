#pragma once
// The keys the note rules count as sounding (held, or released while the pedal is
// down), for a display on another thread: one bit a note in two atomic words, which
// only the rules' thread stores, with no read-modify-write, so a real-time thread may.
#include <atomic>
#include <cstdint>

struct KeySet {
  uint64_t words[2] = {};
  bool Has(int note) const {
    return note >= 0 && note < 128 && ((words[note / 64] >> (note % 64)) & 1u) != 0;
  }
  void Add(int note) { words[note / 64] |= uint64_t{1} << (note % 64); }
  bool operator==(const KeySet&) const = default;
};

class SoundingKeys {
 public:
  // The rules' thread only.
  void Set(int note, bool sounding) {
    uint64_t& word = m_own.words[note / 64];
    const uint64_t bit = uint64_t{1} << (note % 64);
    word = sounding ? word | bit : word & ~bit;
    m_shown[note / 64].store(word, std::memory_order_relaxed);
  }
  // Any thread: each word as it was stored last.
  KeySet Read() const {
    return {{m_shown[0].load(std::memory_order_relaxed), m_shown[1].load(std::memory_order_relaxed)}};
  }

 private:
  KeySet m_own;
  std::atomic<uint64_t> m_shown[2] = {};
};
