#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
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
    // The whole file in memory: for our own recordings and small files. A file from elsewhere
    // is played through WavStream, which holds a buffer at a time.
    static std::optional<WavFile> read(const std::string& path);
    // The file's bytes: a 44-byte header (16-byte format chunk) and the samples.
    std::string encoded() const;

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double duration() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0; }
};

// A WAV file read as it plays: opening reads the chunk headers and the format, the samples are
// read on demand into the caller's buffer. The layout rules are WavFile's. Not shared between
// threads: one reader at a time (the sound card's thread while it plays).
class WavStream {
public:
    // nullptr when the file cannot be opened or is no WAV file we read.
    static std::unique_ptr<WavStream> open(const std::string& path);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::uint64_t frameCount() const { return frames_; }
    double duration() const { return static_cast<double>(frames_) / sampleRate_; }

    // Moves to a sample frame (past the end: to the end).
    void seekFrame(std::uint64_t frame);
    // Up to `count` interleaved samples from the current place, whole frames only, widened to
    // 16 bits; how many were read (0 at the end or when the file can no longer be read).
    std::size_t read(std::int16_t* out, std::size_t count);

    struct Layout;
    WavStream(std::FILE* file, const Layout& layout);

private:
    std::FILE* file_;
    int sampleRate_;
    int channels_;
    int width_;                  // bytes per sample
    std::uint64_t dataOffset_;   // of the first sample in the file
    std::uint64_t frames_;
    std::uint64_t next_ = 0;     // the frame read next
};

}  // namespace pf
