#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Conversion between the recorder's WAV files and the AMR-NB clips that travel to and from
// the server, around the opencore-amr codec. Both run synchronously, one 20 ms frame at a time.
//
// AMR file: "#!AMR\n", then frames of a header byte (frame type in bits 6 to 3) and the
// frame's bits; we write only 12.2 kbit/s frames of 32 bytes, 160 samples each.
// WAV file as written: a 48-byte header (format chunk of 20 bytes), then 320 bytes per frame.

inline constexpr int kAmrSamplesPerFrame = 160;
inline constexpr int kAmrMaxFrameSize = 32;
inline constexpr int kWaveHeaderSize = 48;
// The longest clip we decode: an hour of 20 ms frames (a WAV copy of 57.6 MB on disk, which the
// player reads as it sounds, a buffer at a time). The recorder puts no limit on a take, so the
// bound stands well past any take a user holds the button for. A clip comes from anyone, and a
// frame of type 15 is one byte that decodes to 320, so without a bound a download would turn
// into gigabytes on disk.
inline constexpr int kAmrMaxDecodedFrames = 60 * 60 * 50;
// The largest clip file we download: an hour of our own 12.2 kbit/s frames (5.76 MB), with room
// to spare. A longer one would be refused by the decoder anyway.
inline constexpr std::size_t kAmrMaxClipBytes = std::size_t(6) << 20;

// Number of frames written; 0 when either file cannot be opened (the AMR file is not created
// when the WAV file cannot be opened) or the WAV file holds no samples.
int EncodeWAVEFileToAMRFile(const std::string& wavPath, const std::string& amrPath, int channels, int bitsPerSample);
// Number of frames decoded; 0 and no WAV file when the AMR file cannot be opened or lacks the
// magic; 0 when the WAV file cannot be created. A clip of more than kAmrMaxDecodedFrames frames
// is refused: 0, and the WAV file begun for it is removed.
int DecodeAMRFileToWAVEFile(const std::string& amrPath, const std::string& wavPath);

// The inner steps, open for the tests and the fuzz targets.
//
// Positions the file at the first sample of its "data" chunk; false when there is none.
// `dataSize` receives the samples' byte count (bounded by what the file holds).
bool SkipToPCMAudioData(std::FILE* file, std::uint64_t& dataSize);
// Reads one frame of 160 mono samples; false when a whole frame could not be read or the
// channels and bits are not a supported pair (1 or 2 channels of 8 or 16 bits).
bool ReadPCMFrame(short speech[kAmrSamplesPerFrame], std::FILE* file, int channels, int bitsPerSample,
                  std::uint64_t& bytesLeft);
void WriteWAVEFileHeader(std::FILE* file, int frames);
// Size of a frame, header byte included, for the header byte's frame type: types 0 to 7 (the
// speech modes) and 15 (no data); 0 for any other type, which no reader accepts.
int AmrFrameSize(unsigned char headerByte);
// The first frame: reads its header byte and its body; false when it is not whole or its type
// is not one we read.
bool ReadAMRFrameFirst(std::FILE* file, unsigned char frame[kAmrMaxFrameSize], int& frameSize,
                       unsigned char& headerByte);
// A later frame: skips to the next byte equal to the first frame's header byte and reads the
// rest of the frame; false at the end of the file or when the frame is not whole.
bool ReadAMRFrame(std::FILE* file, unsigned char frame[kAmrMaxFrameSize], int frameSize, unsigned char headerByte);
