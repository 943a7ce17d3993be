#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Http.h"
#include "platform/media/AudioPlayer.h"

namespace pf {
class Timer;
}

// Plays the voice clips of topics and replies, one at a time, for every inline player. A clip
// plays from its decoded copy "<id>.acc" in the documents folder when that has a byte at
// least; otherwise it is downloaded to "<id>.amr", decoded, and played. Progress and ends are
// posted as kAudioPlayerPlayProcessNotification.
class QNAudioPlayerManger : public pf::AudioPlayerDelegate, public std::enable_shared_from_this<QNAudioPlayerManger> {
public:
    static QNAudioPlayerManger& sharedQNAudioPlayerManger();
    // Stops everything and forgets the clips (tests).
    static void reset();

    // Makes the clip current and plays it; 0 does nothing.
    void startPlayWithAudioID(std::int64_t clipId);
    // Rewinds and stops the current clip and its progress; a download still running for it
    // is given up. Nothing is posted.
    void stopPlay();

    void startPlayWithContentsOfURL(const std::string& path);
    // The decoded copy of the current clip; "" when no clip is current.
    std::string getPlayUrl() const;
    void getNetworkAudio();
    void playProcess();

    void audioPlayerDidFinishPlaying(pf::AudioPlayer& player, bool successfully) override;

    static std::string amrPath(std::int64_t clipId);
    static std::string accPath(std::int64_t clipId);

    std::shared_ptr<pf::AudioPlayer> audioPlayer;
    std::shared_ptr<pf::Timer> timer;
    std::int64_t lastAudioID = 0;
    std::int64_t audioID = 0;
    pf::HttpTaskPtr operation;

    QNAudioPlayerManger() = default;

private:
    void post(double currentTime, double duration, std::int64_t clipId, bool finished);
    void cancelDownload();
};
