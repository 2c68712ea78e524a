/*
 * Measures pitch by counting periods between the places where a signal rises through zero.
 * RisingCrossings finds those places as fractional sample indices, and both float measures divide
 * by distances between them. Stereo8PitchHz turns bytes into centred floats first, then goes the
 * same way.
 */
#include "tests/support/pitch.h"

#include <algorithm>
#include <cmath>

std::vector<double> RisingCrossings(const std::vector<float>& samples, size_t begin, size_t end,
                                    float hysteresis) {
  end = std::min(end, samples.size());
  std::vector<double> crossings;
  // Starts unarmed, so a range that opens inside the hysteresis band yields no crossing until the
  // signal has dipped below it.
  bool armed = false;
  for (size_t i = begin + 1; i < end; ++i) {
    const double previous = samples[i - 1];
    const double value = samples[i];
    if (previous < -hysteresis) armed = true;
    if (armed && previous < 0 && value >= 0) {
      // The signs tested above keep the divisor below zero. From -0.25 to 0.75 the fraction is
      // -0.25 / -1 = 0.25 of a sample past i - 1.
      crossings.push_back(static_cast<double>(i - 1) + previous / (previous - value));
      armed = false;
    }
  }
  return crossings;
}

double EstimatePitchHz(const std::vector<float>& samples, double sampleRate, size_t begin, size_t end,
                       float hysteresis) {
  const std::vector<double> crossings = RisingCrossings(samples, begin, end, hysteresis);
  if (crossings.size() < 2) return 0;
  // n crossings enclose n - 1 periods: 11 crossings over 1000 samples at 44100 Hz give 10 * 44100
  // / 1000 = 441 Hz.
  return static_cast<double>(crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

double SteadyPitchHz(const std::vector<float>& samples, double sampleRate, size_t begin, size_t end) {
  const std::vector<double> crossings = RisingCrossings(samples, begin, end);
  if (crossings.size() < 3) return 0;
  std::vector<double> spacings(crossings.size() - 1);
  for (size_t i = 1; i < crossings.size(); ++i) spacings[i - 1] = crossings[i] - crossings[i - 1];
  std::vector<double> sorted = spacings;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const double median = sorted[sorted.size() / 2];
  double sum = 0;
  size_t steady = 0;
  for (double spacing : spacings) {
    // Spacings 100, 100, 150, 100 have median 100, so 150 is dropped. The median always passes its
    // own test, which keeps sum above zero.
    if (std::fabs(spacing - median) > 0.02 * median) continue;
    sum += spacing;
    ++steady;
  }
  return static_cast<double>(steady) * sampleRate / sum;
}

double Stereo8PitchHz(const std::vector<uint8_t>& bytes, int channel, double sampleRate) {
  const size_t frames = bytes.size() / 2;
  int low = 255;
  int high = 0;
  for (size_t i = 0; i < frames; ++i) {
    low = std::min<int>(low, bytes[2 * i + channel]);
    high = std::max<int>(high, bytes[2 * i + channel]);
  }
  // Offsets from the middle level are half-integers: exact as floats.
  const double middle = (low + high) / 2.0;
  std::vector<float> centred(frames);
  for (size_t i = 0; i < frames; ++i) centred[i] = static_cast<float>(bytes[2 * i + channel] - middle);
  // Bytes from 28 to 228 give a middle of 128 and a hysteresis of 50. A constant channel centres
  // to zeros and yields 0.
  return EstimatePitchHz(centred, sampleRate, 0, frames, static_cast<float>((high - low) / 4.0));
}
