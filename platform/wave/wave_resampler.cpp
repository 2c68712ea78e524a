#include "platform/wave/wave_resampler.h"

#include <algorithm>
#include <new>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kHalfWidth = 32;  // zero crossings each side when not decimating
constexpr unsigned kPhases = 512;
constexpr double kBeta = 9.0;       // about 90 dB stop-band attenuation
constexpr double kPassBand = 0.92;  // of the lower Nyquist frequency

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

}  // namespace

bool SincResampler::Configure(unsigned channels, double inputRate, double outputRate) {
  if (channels == 0 || !(inputRate > 0) || !(outputRate > 0)) return false;
  double scale = std::min(1.0, outputRate / inputRate);  // below 1 when decimating
  double cutoff = kPassBand * scale;                     // in cycles per input frame * 2
  auto taps = static_cast<unsigned>(std::ceil(2 * kHalfWidth / scale));
  taps += taps % 2;
  try {
    m_table.assign(static_cast<size_t>(kPhases + 1) * taps, 0.0f);
    m_kernel.assign(taps, 0.0);
    m_history.assign(static_cast<size_t>(channels) * 2 * taps, 0.0f);
    m_frame.assign(channels, 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_channels = channels;
  m_taps = taps;
  m_phases = kPhases;
  m_step = inputRate / outputRate;
  double half = taps / 2.0;
  for (unsigned p = 0; p <= kPhases; ++p) {
    double f = static_cast<double>(p) / kPhases;
    float* row = &m_table[static_cast<size_t>(p) * taps];
    double total = 0;
    for (unsigned k = 0; k < taps; ++k) {
      double d = half - 1 + f - k;  // distance from the output position to tap k
      double x = cutoff * d;
      double sinc = x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
      double u = d / half;
      double window = u * u < 1 ? BesselI0(kBeta * std::sqrt(1 - u * u)) / BesselI0(kBeta) : 0.0;
      row[k] = static_cast<float>(cutoff * sinc * window);
      total += row[k];
    }
    for (unsigned k = 0; k < taps; ++k) row[k] = static_cast<float>(row[k] / total);  // unity gain at DC
  }
  Reset();
  return true;
}

void SincResampler::Reset() {
  std::fill(m_history.begin(), m_history.end(), 0.0f);
  m_fraction = 0;
  m_write = 0;
}

void SincResampler::InterpolateKernel() {
  double position = m_fraction * m_phases;
  auto p = static_cast<unsigned>(position);
  if (p >= m_phases) p = m_phases - 1;
  double t = position - p;
  const float* a = &m_table[static_cast<size_t>(p) * m_taps];
  const float* b = a + m_taps;
  for (unsigned k = 0; k < m_taps; ++k) m_kernel[k] = a[k] + t * (static_cast<double>(b[k]) - a[k]);
}

void SincResampler::Push(const float* frame) {
  for (unsigned c = 0; c < m_channels; ++c) {
    float* h = &m_history[c * 2 * m_taps];
    h[m_write] = frame[c];
    h[m_write + m_taps] = frame[c];
  }
  m_write = (m_write + 1) % m_taps;
}
