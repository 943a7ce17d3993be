// Voice clips: a minute of speech encoded to AMR and decoded back, as the recorder and the
// player do it, file to file. The real-time factor is the clip's length over the time taken.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/sample-media/Speech.h"
#include "platform/foundation/Home.h"
#include "reading/AmrFileCodec.h"

namespace {

// The frame check below expects kSeconds * 50 = 3000 frames, fifty per second of speech.
constexpr double kSeconds = 60;

struct Files {
    std::string folder;
    std::string wav, amr, decoded;
    Files()
    {
        // mkdtemp replaces the Xs in `name` in place; if it fails, the files go straight into
        // /tmp.
        char name[] = "/tmp/media-bench-XXXXXX";
        folder = mkdtemp(name) ? name : "/tmp";
        wav = folder + "/speech.wav";
        amr = folder + "/speech.amr";
        decoded = folder + "/speech.acc";
        // The WAV is generated once per fixture, outside the timed loop.
        pf::file::write(wav, media_test::wavBytes(media_test::speech(kSeconds)));
    }
    ~Files() { pf::file::removeAll(folder); }
};

void BM_EncodeMinuteOfSpeech(benchmark::State& state)
{
    Files files;
    int frames = 0;
    // Each iteration overwrites the same AMR file; only the last frame count is checked.
    for (auto _ : state)
        frames = EncodeWAVEFileToAMRFile(files.wav, files.amr, 1, 16);
    if (frames != static_cast<int>(kSeconds * 50))
        state.SkipWithError("wrong frame count");
    // kIsRate divides by the elapsed time: 10 iterations in 2 seconds give 600 / 2 = 300, three
    // hundred times real time.
    state.counters["realtime_x"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeMinuteOfSpeech)->Unit(benchmark::kMillisecond);

void BM_DecodeMinuteOfSpeech(benchmark::State& state)
{
    Files files;
    // Encoded once, untimed, so the decoder has its input.
    EncodeWAVEFileToAMRFile(files.wav, files.amr, 1, 16);
    int frames = 0;
    for (auto _ : state)
        frames = DecodeAMRFileToWAVEFile(files.amr, files.decoded);
    if (frames != static_cast<int>(kSeconds * 50))
        state.SkipWithError("wrong frame count");
    state.counters["realtime_x"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMinuteOfSpeech)->Unit(benchmark::kMillisecond);

}  // namespace
