#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/web/WebView.h"
#include "reading/QNCoreText.h"

namespace pf {
class ImageView;
}
class QNSuperCSView;

// The host of short-link cards: told when a card changed its segment's rectangle, so that the
// text is laid out again.
class QNSuperCSViewDelegate {
public:
    virtual ~QNSuperCSViewDelegate() = default;
    virtual void supCSViewShouldRefresh(QNSuperCSView& card) = 0;
};

// The card that stands for a portal short link in a text: a grey loading label until the link
// is resolved, then the link's preview picture (a tap opens the target page) or the preview
// page itself at its full height. Its progress lives in the segment, so it outlives the card.
class QNSuperCSView : public pf::Label, public pf::WebViewDelegate {
public:
    static std::shared_ptr<QNSuperCSView> create(const pf::Rect& frame = {});

    const std::shared_ptr<QNCoreText>& coreText() const { return coreText_; }
    void setCoreText(const std::shared_ptr<QNCoreText>& coreText) { coreText_ = coreText; }
    std::weak_ptr<QNSuperCSViewDelegate> delegate;
    std::string imageID;

    // Made on first use.
    std::shared_ptr<pf::WebView> webView();
    std::shared_ptr<pf::ImageView> imageView();
    bool hasWebView() const { return static_cast<bool>(webView_); }
    bool hasImageView() const { return static_cast<bool>(imageView_); }

    void layoutSubviews() override;
    void imageViewClicked();

    // The picture card's height for a preview of `previewSize` in a column `width` wide.
    static double pictureHeight(double width, const pf::Size& previewSize);

    // pf::WebViewDelegate
    bool webViewShouldStartLoad(pf::WebView& webView, const std::string& url, pf::WebNavigationType type) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;

protected:
    explicit QNSuperCSView(const pf::Rect& frame);

private:
    void startResolving();
    void refreshHost();

    std::shared_ptr<QNCoreText> coreText_;
    std::shared_ptr<pf::WebView> webView_;
    std::shared_ptr<pf::ImageView> imageView_;
};
