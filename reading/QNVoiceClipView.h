#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace pf {
class Button;
class Label;
}  // namespace pf

// A voice clip inside content: a bubble with a play mark and the clip's length in seconds.
// A tap hands the clip to `onPlay`; the content views connect it to the clip player.
class QNVoiceClipView : public pf::View {
public:
    static std::shared_ptr<QNVoiceClipView> create(const pf::Rect& frame);

    std::int64_t audioID() const { return audioID_; }
    std::int64_t audioLen() const { return audioLen_; }
    // The clip and its length in milliseconds.
    void setClip(std::int64_t audioID, std::int64_t audioLen);
    // The length as shown: whole seconds, rounded up, at least 1 for a clip of any length.
    std::string lengthText() const;

    std::function<void(QNVoiceClipView&)> onPlay;

    void layoutSubviews() override;

protected:
    explicit QNVoiceClipView(const pf::Rect& frame);

private:
    void build();

    std::int64_t audioID_ = 0;
    std::int64_t audioLen_ = 0;
    std::shared_ptr<pf::Button> bubble_;
    std::shared_ptr<pf::Label> lengthLabel_;
};
