#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/WavFile.h"

// Signals at 8000 samples per second, mono, for the demo server's voice clips and the tests'
// recordings: a plain tone, and a speech-like voice (a gliding pitch with its harmonics shaped
// by two moving formants, syllables of sound and pause, and a breath of noise), deterministic
// so that figures repeat.
namespace media_test {

inline std::vector<std::int16_t> tone(std::size_t samples, double hertz = 440, double amplitude = 8000)
{
    std::vector<std::int16_t> out(samples);
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * hertz * static_cast<double>(i) / 8000));
    return out;
}

inline std::vector<std::int16_t> speech(double seconds)
{
    const auto count = static_cast<std::size_t>(seconds * 8000);
    std::vector<std::int16_t> out(count);
    double phase = 0;
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / 8000;
        const double syllable = std::fmod(t, 0.25) / 0.25;  // four syllables a second
        const double envelope = syllable < 0.8 ? std::sin(M_PI * syllable / 0.8) : 0;
        const double pitch = 120 + 40 * std::sin(2 * M_PI * 0.7 * t);
        phase += 2 * M_PI * pitch / 8000;
        const double f1 = 500 + 300 * std::sin(2 * M_PI * 1.3 * t);
        const double f2 = 1500 + 600 * std::sin(2 * M_PI * 0.9 * t);
        double v = 0;
        for (int h = 1; h * pitch < 3800; ++h) {
            const double f = h * pitch;
            const double gain = 1 / (1 + std::pow((f - f1) / 150, 2)) + 0.6 / (1 + std::pow((f - f2) / 200, 2));
            v += gain * std::sin(h * phase) / h;
        }
        noise = noise * 1664525 + 1013904223;
        v += 0.05 * (static_cast<double>(noise >> 16) / 32768 - 1);
        out[i] = static_cast<std::int16_t>(std::clamp(9000 * envelope * v, -32767.0, 32767.0));
    }
    return out;
}

inline std::string wavBytes(std::vector<std::int16_t> samples, int sampleRate = 8000, int channels = 1)
{
    pf::WavFile wav;
    wav.sampleRate = sampleRate;
    wav.channels = channels;
    wav.samples = std::move(samples);
    return wav.encoded();
}

}  // namespace media_test
