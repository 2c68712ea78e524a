#pragma once
// Shared helpers for tests that listen to the private sound server started by
// scripts/with-private-pulse.sh (PULSE_SERVER, TINKERTONE_TEST_SINK): record the test
// sink's monitor into a temporary WAV file, read WAV files, and measure the audio.
//
//   std::string why;
//   ASSERT_TRUE(PrivateSoundServerReachable(&why)) << why;
//   SinkRecording recording;
//   ASSERT_TRUE(recording.Start(&why)) << why;
//   ... play ...
//   WavData wav;
//   ASSERT_TRUE(recording.Stop(&wav, &why)) << why;
//   std::vector<float> mono = MixToMono(wav);
//
// The null sink's monitor delivers data only while some stream plays into the sink,
// so a recording starts with the first played sample, not with Start().
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pitch.h"

struct WavData {
  unsigned sampleRate = 0;
  unsigned channels = 0;
  std::vector<float> samples;  // interleaved, full scale -1..+1
  size_t Frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// True when PULSE_SERVER and TINKERTONE_TEST_SINK are set and the server answers;
// otherwise *why says that the private sound server is missing and how to get it.
bool PrivateSoundServerReachable(std::string* why);

// A parecord process recording "$TINKERTONE_TEST_SINK.monitor" into a temporary file.
class SinkRecording {
 public:
  SinkRecording() = default;
  ~SinkRecording();  // stops the recorder if still running and removes the file
  // Returns once the recorder is connected to the server.
  bool Start(std::string* why);
  // Lets the recorder finish its file, then reads it.
  bool Stop(WavData* wav, std::string* why);
  const std::string& Path() const { return m_path; }

  SinkRecording(const SinkRecording&) = delete;
  SinkRecording& operator=(const SinkRecording&) = delete;

 private:
  bool EndRecorder();
  ChildProcess m_recorder;
  std::string m_path;
};

// 8-, 16- and 32-bit integer PCM and 32-bit float WAV files, plain or extensible, read
// as recorded (see ParseWave).
bool ReadWavFile(const std::string& path, WavData* wav, std::string* why);

std::vector<float> MixToMono(const WavData& wav);

// Index of the first sample whose magnitude exceeds threshold at or after begin; -1 if none.
long FirstNonSilent(const std::vector<float>& mono, float threshold, size_t begin = 0);

// Length of the longest run of samples in [begin, end) whose magnitude stays at or
// below threshold.
size_t LongestSilentRun(const std::vector<float>& mono, float threshold, size_t begin, size_t end);

// First index i >= begin where samples [i, i + blockLength) repeat at once as
// [i + blockLength, i + 2 * blockLength), every pair within tolerance, and the block is
// not silence (some sample above tolerance); -1 if none. Meant for a block replayed
// exactly, e.g. the virtual device's bytes or an unresampled recording.
long FindRepeatedBlock(const std::vector<float>& samples, size_t blockLength, float tolerance,
                       size_t begin = 0);
