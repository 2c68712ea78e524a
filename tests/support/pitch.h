#pragma once
// The pitch of a tone, recorded or played, from its rising zero crossings. One
// measure for every suite, whether the samples come from a recording or from the
// bytes a device played.
#include <cstddef>
#include <cstdint>
#include <vector>

// Rising crossings of zero in samples[begin, end), each located between its two samples
// by linear interpolation. After a crossing the signal must fall below -hysteresis
// before the next one counts, so that ripple around zero adds none.
std::vector<double> RisingCrossings(const std::vector<float>& samples, size_t begin, size_t end,
                                    float hysteresis = 0.0f);

// Frequency of the tone in samples[begin, end), from its first to its last rising
// crossing; 0 when there are fewer than two.
double EstimatePitchHz(const std::vector<float>& samples, double sampleRate, size_t begin, size_t end,
                       float hysteresis = 0.0f);

// Frequency of a steady tone in samples[begin, end) whose recording may have lost or
// repeated a period of its host somewhere: the mean of the spacings between rising
// crossings that lie within 2 % of their median, so that the one odd spacing at a
// seam moves it no more than noise does; 0 when there are fewer than three crossings.
double SteadyPitchHz(const std::vector<float>& samples, double sampleRate, size_t begin, size_t end);

// Frequency of one channel (0 or 1) of interleaved 8-bit stereo PCM: its rising
// crossings of the level midway between its lowest and highest byte, with a
// hysteresis of a quarter of that range.
double Stereo8PitchHz(const std::vector<uint8_t>& bytes, int channel, double sampleRate);
