#pragma once

#include <memory>
#include <string>

#include "reading/QNCoreText.h"
#include "reading/QNRichTextView.h"
#include "web/QNSuperCSView.h"

namespace pf {
class ImageView;
class View;
}  // namespace pf
class QNCoreTextGetView;

// Told of what happens in the segment views a builder made.
class QNCoreTextGetViewDelegate {
public:
    virtual ~QNCoreTextGetViewDelegate() = default;
    virtual void coreTextGetViewShouldRefresh(QNCoreTextGetView& builder) {}
    virtual void coreTextGetViewClickedImageView(QNCoreTextGetView& builder, const std::shared_ptr<pf::ImageView>& imageView,
                                                 const std::string& imageID)
    {
    }
    virtual void coreTextGetViewTextTouchBeginRun(QNCoreTextGetView& builder, const QNRichTextRunPtr& run) {}
    virtual void coreTextGetViewTextTouchEndRun(QNCoreTextGetView& builder, const QNRichTextRunPtr& run) {}
    virtual void coreTextGetViewTextTouchCanceledRun(QNCoreTextGetView& builder, const QNRichTextRunPtr& run) {}
};

// Builds the view of one measured segment (text, picture, voice clip, portal card) and passes
// the events of those views up to its delegate.
class QNCoreTextGetView : public QNRichTextViewDelegate,
                          public QNSuperCSViewDelegate,
                          public std::enable_shared_from_this<QNCoreTextGetView> {
public:
    static std::shared_ptr<QNCoreTextGetView> create();

    std::weak_ptr<QNCoreTextGetViewDelegate> delegate;

    // The view for the segment's kind; none for an unknown kind. A portal card keeps its
    // progress in the segment, so it is handed the segment itself.
    std::shared_ptr<pf::View> viewFromCoreText(const std::shared_ptr<QNCoreText>& coreText);
    std::shared_ptr<pf::View> createTextViewFromCoreText(const QNCoreText& coreText);
    std::shared_ptr<pf::View> createTextViewFromCoreText(const QNCoreText& coreText, const std::shared_ptr<pf::Font>& font,
                                                         double lineSpace);
    std::shared_ptr<pf::View> createImageViewFromCoreText(const QNCoreText& coreText);
    std::shared_ptr<pf::View> createVoiceViewFromCoreText(const QNCoreText& coreText);
    std::shared_ptr<pf::View> createSuperCSViewFromCoreText(const std::shared_ptr<QNCoreText>& coreText);

    // The clip id and length in milliseconds of a voice tag ("[yy:id:length]"); both 0 when
    // the tag has fewer than three parts.
    static std::pair<std::int64_t, std::int64_t> voiceClipFromTag(const std::string& tag);

    // QNRichTextViewDelegate
    void richTextViewTouchBeginRun(QNRichTextView* view, const QNRichTextRunPtr& run) override;
    void richTextViewTouchEndRun(QNRichTextView* view, const QNRichTextRunPtr& run) override;
    void richTextViewTouchCanceledRun(QNRichTextView* view, const QNRichTextRunPtr& run) override;
    // QNSuperCSViewDelegate
    void supCSViewShouldRefresh(QNSuperCSView& card) override;

protected:
    QNCoreTextGetView() = default;
};
