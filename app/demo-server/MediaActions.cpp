// Voice clips of the demo community: a synthetic voice of the length each clip's tag gives,
// made into AMR by the client's own encoder when first asked for, so the clips the client plays
// are exactly what its recorder would have uploaded. They are served by "sns/get_audio_k".

#include <cstdlib>

#include "app/demo-server/DemoServer.h"
#include "app/sample-media/Speech.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "reading/AmrFileCodec.h"

namespace {

// The encoder works from file to file: a scratch folder of its own, gone afterwards.
std::string encodeSpeech(double seconds)
{
    char name[] = "/tmp/demo-voice-XXXXXX";
    if (!mkdtemp(name))
        return {};
    const std::string folder = name;
    const std::string wav = pf::file::join(folder, "voice.wav");
    const std::string amr = pf::file::join(folder, "voice.amr");
    std::string bytes;
    if (pf::file::write(wav, media_test::wavBytes(media_test::speech(seconds))) &&
        EncodeWAVEFileToAMRFile(wav, amr, 1, 16) > 0)
        bytes = pf::file::read(amr).value_or("");
    pf::file::removeAll(folder);
    return bytes;
}

}  // namespace

void registerMediaActions(DemoServer& demo)
{
    const pf::Json* voices = pf::json::find(demo.document("community.json"), "voices");
    if (!voices || !voices->is_object())
        return;
    for (const auto& [id, milliseconds] : voices->items()) {
        const double seconds = static_cast<double>(pf::json::intValue(milliseconds)) / 1000;
        if (seconds <= 0 || seconds > 120)
            continue;
        demo.putMediaMaker(pf::json::intValue(pf::Json(id)), [seconds, id]() -> DemoServer::Media {
            std::string amr = encodeSpeech(seconds);
            if (amr.empty())
                pf::Log::warning("demo: voice clip %s could not be made", id.c_str());
            return {std::move(amr), "audio/amr"};
        });
    }
}
