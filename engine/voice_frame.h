#pragma once
// The per-sample procedure every voice shares: glide the frequency and the
// amplitude from the previous block's end towards this block's targets, let
// the LFO act on them, take one waveform step, and add the sample into both
// channels with the pan weighting and a clamp on the running sum.

#include "engine/engine_math.h"
#include "engine/relaxed_atomic.h"
#include "engine/synth_engine.h"

namespace tinkertone {

struct ChannelGains {
    float channel1;
    float channel2;
};

// Linear law with full level on both channels at the centre.
inline ChannelGains GainsFromPan(float pan) {
    if (pan > 0.0f) return {static_cast<float>(1.0 - pan), 1.0f};
    if (pan < 0.0f) return {1.0f, static_cast<float>(1.0 + pan)};
    return {1.0f, 1.0f};
}

// Clamps after each oscillator, so the second one adds to what the first left.
inline void AddClamped(float* channel, int i, float sample, float gain) {
    if (channel == nullptr) return;
    const float weighted = static_cast<float>(static_cast<double>(sample) * gain);
    float v = static_cast<float>(static_cast<double>(channel[i]) + weighted);
    if (v > 1.0f) {
        v = 1.0f;
    } else if (v < -1.0f) {
        v = -1.0f;
    }
    channel[i] = v;
}

// step(f, a) advances the waveform one sample and returns it. A voice without
// a frequency (Noise) reads neither frequency glide field and hands the LFO none.
template <bool kHasFrequency, class WaveformStep>
inline void RunVoiceFrames(CSynthEngine& engine, int oscIndex, int targetFrequency,
                           float targetAmplitude, float* channel1, float* channel2,
                           int frameCount, WaveformStep step) {
    const ChannelGains gains = GainsFromPan(Load(engine.osc[oscIndex].pan));
    if (frameCount < 1) return;
    const double n = static_cast<float>(frameCount);
    const double target = static_cast<float>(targetFrequency);
    for (int i = 0; i < frameCount; ++i) {
        // t and u are single precision, and the blend truncates: with frame
        // counts that are not powers of two a steady pitch can run 1 Hz low.
        const float t = static_cast<float>(i / n);
        const float u = static_cast<float>(1.0 - t);
        int f = 0;
        if constexpr (kHasFrequency) {
            f = SaturatingTruncate(Load(engine.prevFrequency[oscIndex]) * static_cast<double>(u) +
                                   target * t);
        }
        float a = static_cast<float>(Load(engine.prevAmplitude[oscIndex]) * static_cast<double>(u) +
                                     static_cast<double>(targetAmplitude) * t);
        engine.StepLfo(kHasFrequency ? &f : nullptr, &a);
        const float s = step(f, a);
        AddClamped(channel1, i, s, gains.channel1);
        AddClamped(channel2, i, s, gains.channel2);
    }
}

}  // namespace tinkertone
