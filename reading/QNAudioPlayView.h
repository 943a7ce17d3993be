#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/View.h"

namespace pf {
class Button;
class Label;
class ProgressView;
}  // namespace pf

// The inline player of a voice tag: a play/pause button, the clip's length in whole seconds
// and a thin progress bar. It follows the playback manager's notices from creation until it
// goes away.
class QNAudioPlayView : public pf::View {
public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<QNAudioPlayView> create(const pf::Rect& frame);

    std::int64_t audioID() const { return audioID_; }
    void setAudioID(std::int64_t clipId) { audioID_ = clipId; }
    std::int64_t audioLen() const { return audioLen_; }
    // Milliseconds; shows the whole seconds.
    void setAudioLen(std::int64_t milliseconds);

    std::weak_ptr<pf::Button> playBtn;
    std::weak_ptr<pf::Label> timeLabel;
    std::weak_ptr<pf::ProgressView> progressView;

protected:
    explicit QNAudioPlayView(const pf::Rect& frame);

private:
    void build();
    void playTapped();
    void setProgress(double progress);

    std::int64_t audioID_ = 0;
    std::int64_t audioLen_ = 0;
};
