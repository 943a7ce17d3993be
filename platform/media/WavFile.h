#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Linear PCM in a RIFF/WAVE file: what the player plays and the recorder writes. Reading
// accepts integer PCM of 8 or 16 bits in any chunk layout; every chunk is skipped by its
// declared size (padded to even), and a damaged layout (a negative size, a chunk reaching past
// the end, no format or no data) gives nothing rather than a guess.
class WavFile {
public:
    int sampleRate = 8000;
    int channels = 1;
    // Interleaved samples, 16-bit whatever the file held (8-bit samples are widened).
    std::vector<std::int16_t> samples;

    static std::optional<WavFile> parse(std::string_view bytes);
    static std::optional<WavFile> read(const std::string& path);
    // The file's bytes: a 44-byte header (16-byte format chunk) and the samples.
    std::string encoded() const;

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double duration() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0; }
};

}  // namespace pf
