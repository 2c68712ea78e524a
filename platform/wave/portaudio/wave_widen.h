#pragma once
// 8-bit unsigned samples widened to 16-bit signed for the host: some sound servers
// begin an 8-bit stream with the byte 0, a full-scale click, so none is given one.
// Each byte b becomes exactly (b - 128) x 256; the silence byte 0x80 becomes 0.
#include <cstdint>
#include <cstring>

// buffer holds 2 x count bytes; its last count bytes are the 8-bit samples. On
// return it holds count 16-bit samples. Each sample is written below every byte not
// yet read, so the widening runs in place without a scratch buffer.
inline void WidenUnsigned8InPlace(void* buffer, uint32_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  const uint8_t* narrow = bytes + count;
  for (uint32_t i = 0; i < count; ++i) {
    const auto wide = static_cast<int16_t>((narrow[i] - 128) * 256);
    std::memcpy(bytes + 2 * i, &wide, sizeof wide);
  }
}
