#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "reading/QNCoreText.h"
#include "reading/QNCoreTextGetView.h"

class QNCoreTextView;

// Told of picture taps, text-run touches and height changes in a segment stack.
class QNCoreTextViewDelegate {
public:
    virtual ~QNCoreTextViewDelegate() = default;
    virtual void coreTextViewShouldRefresh(QNCoreTextView& view) {}
    virtual void coreTextViewClickedImageView(QNCoreTextView& view, const std::shared_ptr<pf::ImageView>& imageView,
                                              const std::string& imageID)
    {
    }
    virtual void coreTextViewTextTouchBeginRun(QNCoreTextView& view, const QNRichTextRunPtr& run) {}
    virtual void coreTextViewTextTouchEndRun(QNCoreTextView& view, const QNRichTextRunPtr& run) {}
    virtual void coreTextViewTextTouchCanceledRun(QNCoreTextView& view, const QNRichTextRunPtr& run) {}
};

// Shows measured content segments as a vertical stack: rich text, pictures, voice clips and
// portal cards. Its owner sizes it to the measured width and the total height.
class QNCoreTextView : public pf::View, public QNCoreTextGetViewDelegate {
public:
    using Segments = std::vector<std::shared_ptr<QNCoreText>>;

    static std::shared_ptr<QNCoreTextView> create(const pf::Rect& frame = {});

    const Segments& regularMatchArray() const { return regularMatchArray_; }
    // New segments: every old segment view goes, so the next layout builds them afresh.
    void setRegularMatchArray(const Segments& segments);
    void setDelegate(const std::weak_ptr<QNCoreTextViewDelegate>& delegate) { delegate_ = delegate; }

    static double heightFromRegularMatchArray(const Segments& segments);

    void layoutSubviews() override;

    // QNCoreTextGetViewDelegate
    void coreTextGetViewShouldRefresh(QNCoreTextGetView& builder) override;
    void coreTextGetViewClickedImageView(QNCoreTextGetView& builder, const std::shared_ptr<pf::ImageView>& imageView,
                                         const std::string& imageID) override;
    void coreTextGetViewTextTouchBeginRun(QNCoreTextGetView& builder, const QNRichTextRunPtr& run) override;
    void coreTextGetViewTextTouchEndRun(QNCoreTextGetView& builder, const QNRichTextRunPtr& run) override;
    void coreTextGetViewTextTouchCanceledRun(QNCoreTextGetView& builder, const QNRichTextRunPtr& run) override;

    double indexHeight = 0;

protected:
    explicit QNCoreTextView(const pf::Rect& frame);

private:
    QNCoreTextGetView& createView();

    Segments regularMatchArray_;
    std::weak_ptr<QNCoreTextViewDelegate> delegate_;
    std::shared_ptr<QNCoreTextGetView> createView_;
};
