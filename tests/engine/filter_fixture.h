#pragma once
// The four filter types behind one call, and what a listener measures of their
// rendered samples: a sine's amplitude at its frequency, and levels in dB.
#include <cmath>
#include <string>
#include <vector>

#include "engine/ladder_filter.h"
#include "engine/svf_filter.h"

enum class FilterKind { kLowPass12, kBandPass12, kHighPass12, kLowPass24 };

inline std::string KindName(FilterKind kind) {
  switch (kind) {
    case FilterKind::kLowPass12:
      return "lowpass-12";
    case FilterKind::kBandPass12:
      return "bandpass-12";
    case FilterKind::kHighPass12:
      return "highpass-12";
    case FilterKind::kLowPass24:
      return "lowpass-24";
  }
  return "?";
}

class AnyFilter {
 public:
  AnyFilter(FilterKind kind, double sampleRate, double resonance) : m_ladder(kind == FilterKind::kLowPass24) {
    m_svf.SetSampleRate(sampleRate);
    m_lad.SetSampleRate(sampleRate);
    m_svf.SetOutput(kind == FilterKind::kBandPass12   ? CSvfFilter::Output::kBandPass
                    : kind == FilterKind::kHighPass12 ? CSvfFilter::Output::kHighPass
                                                      : CSvfFilter::Output::kLowPass);
    SetResonance(resonance);
  }
  void SetSampleRate(double sampleRate) {
    m_svf.SetSampleRate(sampleRate);
    m_lad.SetSampleRate(sampleRate);
  }
  void SetResonance(double resonance) {
    m_svf.SetResonance(resonance);
    m_lad.SetResonance(resonance);
  }
  void Reset() {
    m_svf.Reset();
    m_lad.Reset();
  }
  double Next(double input, double cutoffHz) {
    return m_ladder ? m_lad.Next(input, cutoffHz) : m_svf.Next(input, cutoffHz);
  }
  void Process(double* samples, const double* cutoffHz, int frames) {
    if (m_ladder) {
      m_lad.Process(samples, cutoffHz, frames);
    } else {
      m_svf.Process(samples, cutoffHz, frames);
    }
  }
  // The input filtered at one cutoff.
  std::vector<double> Filtered(std::vector<double> samples, double cutoffHz) {
    for (double& sample : samples) sample = Next(sample, cutoffHz);
    return samples;
  }

 private:
  bool m_ladder;
  CSvfFilter m_svf;
  CLadderFilter m_lad;
};

inline constexpr double kPi = 3.14159265358979323846;

inline std::vector<double> Sine(double frequency, double amplitude, double sampleRate, size_t frames) {
  std::vector<double> samples(frames);
  for (size_t i = 0; i < frames; ++i)
    samples[i] = amplitude * std::sin(2.0 * kPi * frequency * i / sampleRate);
  return samples;
}

// The amplitude of the component at frequency in samples[begin, ...), over the
// whole number of its cycles nearest to half a second.
inline double AmplitudeAt(const std::vector<double>& samples, double frequency, double sampleRate,
                          size_t begin) {
  const double cycles = std::fmax(1.0, std::round(0.5 * frequency));
  const size_t frames = static_cast<size_t>(std::lround(cycles * sampleRate / frequency));
  double sine = 0.0, cosine = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double phase = 2.0 * kPi * frequency * static_cast<double>(begin + i) / sampleRate;
    sine += samples[begin + i] * std::sin(phase);
    cosine += samples[begin + i] * std::cos(phase);
  }
  return 2.0 * std::hypot(sine, cosine) / static_cast<double>(frames);
}

inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

inline double Rms(const std::vector<double>& samples, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += samples[i] * samples[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}
