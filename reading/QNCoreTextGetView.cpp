/*
 * Turns one measured segment into its view, choosing by kind, and passes the events of those views
 * to the builder's weak delegate. Rich-text views and portal cards get the builder itself as their
 * delegate through shared_from_this, so the builder must be owned by a shared_ptr (create ensures
 * this) before any view is built. Picture taps reach the delegate through a tap closure that holds
 * only weak pointers. Each segment's rect, set earlier by measuring, becomes the frame of the view
 * made for it, and events are dropped silently once the delegate is gone.
 */
#include "reading/QNCoreTextGetView.h"

#include "core/ApiUrl.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "reading/QNAudioPlayView.h"

std::shared_ptr<QNCoreTextGetView> QNCoreTextGetView::create()
{
    // The constructor is protected, so std::make_shared cannot reach it; a plain new inside the
    // class can.
    return std::shared_ptr<QNCoreTextGetView>(new QNCoreTextGetView());
}

std::shared_ptr<pf::View> QNCoreTextGetView::viewFromCoreText(const std::shared_ptr<QNCoreText>& coreText)
{
    // A null segment yields no view, the same as an unknown kind does.
    if (!coreText)
        return nullptr;
    switch (coreText->kind) {
    case QNCoreText::Text:
        return createTextViewFromCoreText(*coreText);
    case QNCoreText::Picture:
        return createImageViewFromCoreText(*coreText);
    case QNCoreText::Voice:
        return createVoiceViewFromCoreText(*coreText);
    case QNCoreText::PortalLink:
        return createSuperCSViewFromCoreText(coreText);
    default:
        return nullptr;
    }
}

std::shared_ptr<pf::View> QNCoreTextGetView::createTextViewFromCoreText(const QNCoreText& coreText)
{
    // These defaults are the topic body's measuring values (system font 17, line spacing 6), so
    // the text fills exactly the height measured for it.
    return createTextViewFromCoreText(coreText, pf::Font::systemFontOfSize(17), 6);
}

std::shared_ptr<pf::View> QNCoreTextGetView::createTextViewFromCoreText(const QNCoreText& coreText,
                                                                        const std::shared_ptr<pf::Font>& font,
                                                                        double lineSpace)
{
    // The view takes the segment's measured rect as its frame, so the font and line space passed
    // in should be the ones the segment was measured with.
    auto view = QNRichTextView::create(coreText.rect);
    view->setBackgroundColor(pf::Color::clear());
    view->setTextColor(pf::Color::rgb255(50, 55, 62));
    view->setFont(font);
    view->setLineSpace(lineSpace);
    // Only URLs, emoji and telephone numbers become touchable runs, and their touches come back
    // through the three richTextViewTouch methods below.
    view->setRunTypeList(QNRichTextView::URL | QNRichTextView::Emoji | QNRichTextView::Telephone);
    view->setText(coreText.string);
    // shared_from_this throws std::bad_weak_ptr if no shared_ptr owns the builder yet.
    view->setDelegage(std::static_pointer_cast<QNRichTextViewDelegate>(shared_from_this()));
    return view;
}

std::shared_ptr<pf::View> QNCoreTextGetView::createImageViewFromCoreText(const QNCoreText& coreText)
{
    const pf::Rect& rect = coreText.rect;
    auto container = pf::View::create(rect);
    // The picture starts 4 points below the container's top and is 8 points shorter, leaving a
    // 4-point gap above and below; a 300×208 rect gives a 300×200 image at y 4.
    auto imageView = pf::ImageView::create(pf::Rect{0, 4, rect.size.width, rect.size.height - 8});
    imageView->setContentMode(pf::ContentMode::ScaleAspectFit);
    imageView->setClipsToBounds(true);
    // The id is the tag without "[img:" and "]"; the parser only makes picture segments of
    // 1 to 15 digits, so it always fits in 64 bits.
    std::string id;
    const std::string& tag = coreText.string;
    // For "[img:123]" (size 9), substr(5, 3) gives "123"; a tag of 6 characters or fewer leaves
    // the id empty.
    if (tag.size() > 6)
        id = tag.substr(5, tag.size() - 6);
    const std::int64_t pictureId = pf::json::intValue(pf::Json(id));
    imageView->setTag(pictureId);
    // The image is requested at 1.2 times its shown size, so a 300×200 slot asks for 360×240, and
    // default_bg.png shows until it loads.
    imageView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pictureId, static_cast<long>(rect.size.width * 1.2),
                                                            static_cast<long>(rect.size.height * 1.2)),
                               pf::Image::named("default_bg.png"));
    imageView->setUserInteractionEnabled(true);
    // The recognizer belongs to the image view, so weak captures stop the closure from keeping the
    // image view or the builder alive.
    std::weak_ptr<QNCoreTextGetView> weak = weak_from_this();
    std::weak_ptr<pf::ImageView> weakImage = imageView;
    // The delegate gets the parsed number as decimal text, so leading zeros are lost: "[img:007]"
    // reports "7".
    const std::string idText = std::to_string(pictureId);
    imageView->addGestureRecognizer(pf::TapGestureRecognizer::create([weak, weakImage, idText](pf::GestureRecognizer&) {
        auto self = weak.lock();
        auto image = weakImage.lock();
        if (!self || !image)
            return;
        if (auto d = self->delegate.lock())
            d->coreTextGetViewClickedImageView(*self, image, idText);
    }));
    container->addSubview(imageView);
    return container;
}

std::pair<std::int64_t, std::int64_t> QNCoreTextGetView::voiceClipFromTag(const std::string& tag)
{
    // Splits at every colon and keeps empty pieces: "[yy:42:3000]" gives "[yy", "42" and "3000]".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = tag.find(':', start);
        parts.push_back(tag.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    if (parts.size() < 3)
        return {0, 0};
    // The integer value reads the leading digits, so the closing "]" ends the length.
    return {pf::json::intValue(pf::Json(parts[1])), pf::json::intValue(pf::Json(parts[2]))};
}

std::shared_ptr<pf::View> QNCoreTextGetView::createVoiceViewFromCoreText(const QNCoreText& coreText)
{
    // The inline player: a tap plays the clip through the one clip player (downloading it the
    // first time), which stops whichever clip played before, and its bar follows the progress.
    auto view = QNAudioPlayView::create(coreText.rect);
    auto [audioID, audioLen] = voiceClipFromTag(coreText.string);
    view->setAudioID(audioID);
    view->setAudioLen(audioLen);
    return view;
}

std::shared_ptr<pf::View> QNCoreTextGetView::createSuperCSViewFromCoreText(const std::shared_ptr<QNCoreText>& coreText)
{
    auto card = QNSuperCSView::create(coreText->rect);
    card->setCoreText(coreText);
    // The card reports refreshes to the builder, which passes each one on as
    // coreTextGetViewShouldRefresh.
    card->delegate = std::static_pointer_cast<QNSuperCSViewDelegate>(shared_from_this());
    return card;
}

void QNCoreTextGetView::supCSViewShouldRefresh(QNSuperCSView&)
{
    // The event is passed on only while the delegate is alive; otherwise it is dropped.
    if (auto d = delegate.lock())
        d->coreTextGetViewShouldRefresh(*this);
}

void QNCoreTextGetView::richTextViewTouchBeginRun(QNRichTextView*, const QNRichTextRunPtr& run)
{
    // Each run touch is passed on unchanged, with the builder named in place of the rich-text
    // view.
    if (auto d = delegate.lock())
        d->coreTextGetViewTextTouchBeginRun(*this, run);
}

void QNCoreTextGetView::richTextViewTouchEndRun(QNRichTextView*, const QNRichTextRunPtr& run)
{
    if (auto d = delegate.lock())
        d->coreTextGetViewTextTouchEndRun(*this, run);
}

void QNCoreTextGetView::richTextViewTouchCanceledRun(QNRichTextView*, const QNRichTextRunPtr& run)
{
    if (auto d = delegate.lock())
        d->coreTextGetViewTextTouchCanceledRun(*this, run);
}
