/*
 * Declares the advert view and its delegate, whose two events default to doing nothing.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {
class Button;
class ImageView;
}
class QNAdView;

class QNAdViewDelegate {
public:
    virtual ~QNAdViewDelegate() = default;
    virtual void adViewIgnore(QNAdView& view) {}
    virtual void adViewClickedAd(QNAdView& view) {}
};

// The launch advert: its picture fills the view and can be tapped; a skip button sits in the
// top right corner.
class QNAdView : public pf::View {
public:
    static std::shared_ptr<QNAdView> create(const pf::Rect& frame);

    // Held weakly; taps after the delegate is gone do nothing.
    std::weak_ptr<QNAdViewDelegate> delegate;
    std::string imageId;

    // The subviews are held weakly, so these give null once nothing else keeps the subview.
    std::shared_ptr<pf::Button> imageBtn() const { return imageBtn_.lock(); }
    std::shared_ptr<pf::ImageView> imageIv() const { return imageIv_.lock(); }
    std::shared_ptr<pf::Button> ignoreBtn() const { return ignoreBtn_.lock(); }

    void layoutSubviews() override;
    void intoBtnClick();
    void ignoreBtnClick();

protected:
    explicit QNAdView(const pf::Rect& frame) : pf::View(frame) {}

private:
    void initSubviews();

    std::weak_ptr<pf::Button> imageBtn_;
    std::weak_ptr<pf::ImageView> imageIv_;
    std::weak_ptr<pf::Button> ignoreBtn_;
    // The last picture address handed to the image view; empty until the first layout that finds
    // all three subviews.
    std::string requestedUrl_;
};
