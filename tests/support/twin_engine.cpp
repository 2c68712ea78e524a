/*
 * Computes expected output bytes by running the engine and the output conversion directly.
 * TwinBlocks sets up a fresh engine, renders its blocks in sequence and hands each to
 * ConvertBlock, which reaches the conversion in COutputSource through a stub subclass.
 */
#include "tests/support/twin_engine.h"

#include "output/output_source.h"

namespace {

// Only the base conversion is wanted: a minimal output with no device.
class ConversionOnly : public COutputSource {
 public:
  int IsDevice() override { return 0; }
  const char* GetName() override { return ""; }
  int Open() override { return 1; }
  void Close() override {}
};

}  // namespace

void SetPanelSound(CSynthEngine& engine) {
  engine.SetOscWaveform(0, 4);
  engine.SetOscWaveform(1, 4);
  engine.NoteOn(69, 80);
  engine.SetOscLevel(0, 0.5f);
  engine.SetOscLevel(1, 0.5f);
  engine.SetSampleRate(22050);
}

std::string ConvertBlock(int bitsPerSample, const float* ch1, const float* ch2, int frames) {
  ConversionOnly out;
  // The format is set before Resize and Write, so that both work with stereo samples of the
  // requested width.
  out.SetChannels(2);
  out.SetBitsPerSample(bitsPerSample);
  out.Resize(frames);
  out.Write(ch1, ch2, frames);
  // The explicit length keeps zero bytes, which are ordinary sample values here.
  return std::string(reinterpret_cast<const char*>(out.GetStaging()),
                     static_cast<size_t>(out.GetBufferBytes()));
}

std::vector<std::vector<uint8_t>> TwinBlocks(void (*setup)(CSynthEngine&), int blockCount, int frames) {
  // One engine renders all the blocks, so its state carries over and block i continues where block
  // i - 1 ended.
  CSynthEngine twin;
  setup(twin);
  std::vector<float> channel1(static_cast<size_t>(frames));
  std::vector<float> channel2(static_cast<size_t>(frames));
  std::vector<std::vector<uint8_t>> blocks;
  for (int i = 0; i < blockCount; ++i) {
    twin.Render(channel1.data(), channel2.data(), frames);
    const std::string bytes = ConvertBlock(8, channel1.data(), channel2.data(), frames);
    blocks.emplace_back(bytes.begin(), bytes.end());
  }
  return blocks;
}

bool IsSilence(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes)
    if (b != 127) return false;
  // An empty buffer does not count as silence, so a check on missing output cannot pass by
  // accident.
  return !bytes.empty();
}
