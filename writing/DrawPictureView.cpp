/*
 * Builds the doodle panel: a DrawPad across the top, a bar of eight tool buttons at the bottom,
 * and three popups laid over the pad as hidden children tagged in blocks from 1100, 1200 and 1300.
 * Tool buttons reach their handlers through kTools; popup swatches and the slider feed pen colour,
 * pen width and background back into the pad, the index taken from tag arithmetic. Opening one
 * popup hides the other two and toggles its own. Saving and uploading first hide the popups, then
 * render the pad at scale 1.
 */
#include "writing/DrawPictureView.h"

#include <cstdio>

#include "core/QNAppSetting.h"
#include "core/UIImageTint.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/media/Album.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Slider.h"
#include "writing/DrawPad.h"

namespace {
// The order of kTools must follow the Tag enum, since button i gets tag kSaveTag + i and the
// handler in entry i.
struct Tool {
    const char* picture;
    void (DrawPictureView::*action)(pf::Control&);
};
const Tool kTools[] = {
    {"保存_画板", &DrawPictureView::saveScreenButtonClick},
    {"清空_画板", &DrawPictureView::clearButtonClick},
    {"颜色_画板", &DrawPictureView::drawPadPenColorsButtonClick},
    {"笔宽_画板", &DrawPictureView::drawPadPenWidthButtonClick},
    {"背景色_画板", &DrawPictureView::drawPadBackgroundColorsButtonClick},
    {"后退_画板", &DrawPictureView::undoButtonClick},
    {"前进_画板", &DrawPictureView::redoButtonClick},
    {"上传_画板", &DrawPictureView::uploadPic},
};
// Translucent backdrop colour for all three popups.
const pf::Color kBackdrop{0, 0.2, 0.5, 0.2};
// The slider starts at 6 points, which the pad's width index 5 stands for.
constexpr double kStartWidth = 6;
}  // namespace

std::shared_ptr<DrawPictureView> DrawPictureView::create(const pf::Rect& frame)
{
    // Subviews are built only after the view is held by a shared pointer, because the handlers are
    // bound to self() there.
    auto view = std::shared_ptr<DrawPictureView>(new DrawPictureView(frame));
    view->initSubviews();
    return view;
}

DrawPictureView::DrawPictureView(const pf::Rect& frame)
    : pf::View(frame)
{
}

pf::Color DrawPictureView::backgroundColorAt(int index)
{
    static const pf::Color table[9] = {
        pf::Color::rgb255(243, 241, 218), pf::Color::rgb255(255, 242, 143), pf::Color::rgb255(255, 255, 255),
        pf::Color::rgb255(204, 204, 204), pf::Color::rgb255(0, 0, 0),       pf::Color::rgb255(193, 232, 249),
        pf::Color::rgb255(249, 231, 181), pf::Color::rgb255(254, 233, 232), pf::Color::rgb255(252, 211, 217),
    };
    // Indexes are clamped to 0 to 8, the range that tags 1301 to 1309 give.
    return table[index < 0 ? 0 : index > 8 ? 8 : index];
}

void DrawPictureView::initSubviews()
{
    // The pad is 320 wide and kPadHeight tall whatever the panel's frame.
    drawView = DrawPad::create({0, 0, 320, kPadHeight});
    drawView->setBackgroundColor(pf::Color::white());
    // Width index 5 draws a 6-point line, matching the slider's starting value.
    drawView->setlineWidth(static_cast<int>(kStartWidth) - 1);
    addSubview(drawView);
    buildToolBar();
    buildPopups();
}

void DrawPictureView::buildToolBar()
{
    const pf::Size size = bounds().size;
    auto me = self<DrawPictureView>();
    toolBar = pf::View::create({0, size.height - 40, size.width, 40});
    toolBar->setBackgroundColor(pf::Color::rgb255(251, 251, 251));
    addSubview(toolBar);
    auto line = pf::View::create({0, 0, size.width, 0.5});
    line->setBackgroundColor(pf::Color::rgb255(226, 226, 226));
    toolBar->addSubview(line);

    for (int i = 0; i < 8; ++i) {
        // The upload button starts 0.5 down so its white background does not cover the 0.5-high
        // separator line; it alone gets theme-tinted images and a small title under the image.
        const bool upload = i == 7;
        auto button = pf::Button::create({40.0 * i, upload ? 0.5 : 0.0, 40, 40});
        button->setTag(kSaveTag + i);
        const std::string picture = kTools[i].picture;
        if (upload) {
            button->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named(picture + ".png")), pf::ControlState::Normal);
            button->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named(picture + "_h.png")),
                             pf::ControlState::Highlighted);
            button->setImageEdgeInsets({4, 10, 15, 9});
            button->setTitle(YTLocalizable::localized("上传"), pf::ControlState::Normal);
            button->titleLabel()->setFont(pf::Font::systemFontOfSize(10));
            button->setTitleColor(QNAppSetting::standardSetting().themeColorOrDefault(), pf::ControlState::Normal);
            button->setTitleEdgeInsets({25, -25, 0, 0});
            button->setBackgroundColor(pf::Color::white());
        } else {
            button->setImage(pf::Image::named(picture + ".png"), pf::ControlState::Normal);
            button->setImage(pf::Image::named(picture + "_h.png"), pf::ControlState::Highlighted);
            // Only the first five tools (save, clear, colour, width, background) get 5-point
            // insets.
            if (i < 5)
                button->setImageEdgeInsets({5, 5, 5, 5});
        }
        button->addTarget(pf::weakBind(me, kTools[i].action), pf::ControlEvent::TouchUpInside);
        toolBar->addSubview(button);
    }
}

void DrawPictureView::buildPopups()
{
    auto me = self<DrawPictureView>();
    // The backdrop is a button, so touches on it are taken by it instead of reaching the pad and
    // closing the popup.
    auto backdrop = [&](int tag, const pf::Rect& frame) {
        // Takes the touches that land on it and does nothing with them, so the popup stays.
        auto view = pf::Button::create(frame, pf::ButtonType::System);
        view->setTag(tag);
        view->setBackgroundColor(kBackdrop);
        view->setHidden(true);
        drawView->addSubview(view);
    };

    // Colour popup: backdrop 1100, then swatches 1101 to 1108 at x = 19 + 36k, so the eighth sits
    // at 271 to 301 inside the 320 width.
    backdrop(kColorPopupTag, {0, 0, 320, 80});
    for (int k = 0; k < DrawPad::kColorCount; ++k) {
        auto swatch = pf::Button::create({19.0 + 36 * k, 25, 30, 30});
        char name[32];
        std::snprintf(name, sizeof name, "circleColor%02d.png", k);
        swatch->setBackgroundImage(pf::Image::named(name), pf::ControlState::Normal);
        swatch->setTag(kColorPopupTag + 1 + k);
        swatch->setHidden(true);
        swatch->addTarget(pf::weakBind(me, &DrawPictureView::setDrawPadPenColor), pf::ControlEvent::TouchUpInside);
        drawView->addSubview(swatch);
    }

    // Width popup: backdrop 1200, slider 1201 and four labels 1202 to 1205, which is why its range
    // ends at +5.
    backdrop(kWidthPopupTag, {0, 0, 320, 80});
    auto slider = pf::Slider::create({60, 30, 200, 10});
    slider->setTag(kWidthPopupTag + 1);
    slider->setMinimumValue(1);
    slider->setMaximumValue(DrawPad::kWidthCount);
    slider->setValue(kStartWidth);
    slider->setHidden(true);
    slider->addTarget(pf::weakBind(me, &DrawPictureView::setWidthSliderValueChanged), pf::ControlEvent::ValueChanged);
    drawView->addSubview(slider);
    // Value labels placed under the slider's 200-point track, which starts at x 60.
    const std::pair<const char*, double> marks[] = {{"1", 70}, {"8", 127}, {"15", 177}, {"22", 236}};
    for (int i = 0; i < 4; ++i) {
        auto label = pf::Label::create({marks[i].second, 50, 20, 20});
        label->setText(marks[i].first);
        label->setTag(kWidthPopupTag + 2 + i);
        label->setHidden(true);
        drawView->addSubview(label);
    }

    // Background popup: backdrop 1300 and a three-by-three grid 1301 to 1309; swatch 4 lands at x
    // 15 + 98 = 113, y 45 + 58 = 103.
    backdrop(kBackgroundPopupTag, {10, 40, 300, 180});
    for (int i = 0; i < 9; ++i) {
        auto swatch = pf::Button::create({15.0 + 98 * (i % 3), 45.0 + 58 * (i / 3), 93, 53});
        swatch->setBackgroundColor(backgroundColorAt(i));
        swatch->setTag(kBackgroundPopupTag + 1 + i);
        swatch->setHidden(true);
        swatch->addTarget(pf::weakBind(me, &DrawPictureView::setDrawPadBackgroundColor), pf::ControlEvent::TouchUpInside);
        drawView->addSubview(swatch);
    }
}

// Each view is toggled on its own; since a popup's views are always hidden or shown together,
// toggling flips the whole popup. Tags with no view are skipped.
void DrawPictureView::setPopup(int first, int last, bool flip)
{
    for (int tag = first; tag <= last; ++tag)
        if (auto view = drawView->viewWithTag(tag))
            view->setHidden(flip ? !view->isHidden() : true);
}

void DrawPictureView::hidePopups()
{
    // The ranges cover each popup's backdrop and its 8, 5 and 9 other views.
    setPopup(kColorPopupTag, kColorPopupTag + 8, false);
    setPopup(kWidthPopupTag, kWidthPopupTag + 5, false);
    setPopup(kBackgroundPopupTag, kBackgroundPopupTag + 9, false);
}

// The other popups are hidden first so that only one is ever open; a second click on the same tool
// closes its popup.
void DrawPictureView::drawPadPenColorsButtonClick(pf::Control&)
{
    setPopup(kWidthPopupTag, kWidthPopupTag + 5, false);
    setPopup(kBackgroundPopupTag, kBackgroundPopupTag + 9, false);
    setPopup(kColorPopupTag, kColorPopupTag + 8, true);
}

void DrawPictureView::drawPadPenWidthButtonClick(pf::Control&)
{
    setPopup(kColorPopupTag, kColorPopupTag + 8, false);
    setPopup(kBackgroundPopupTag, kBackgroundPopupTag + 9, false);
    setPopup(kWidthPopupTag, kWidthPopupTag + 5, true);
}

void DrawPictureView::drawPadBackgroundColorsButtonClick(pf::Control&)
{
    setPopup(kColorPopupTag, kColorPopupTag + 8, false);
    setPopup(kWidthPopupTag, kWidthPopupTag + 5, false);
    setPopup(kBackgroundPopupTag, kBackgroundPopupTag + 9, true);
}

void DrawPictureView::setDrawPadPenColor(pf::Control& swatch)
{
    // Tags 1101 to 1108 become colour indexes 0 to 7; the popup closes after a pick.
    drawView->setLineColor(swatch.tag() - (kColorPopupTag + 1));
    setPopup(kColorPopupTag, kColorPopupTag + 8, false);
}

void DrawPictureView::setWidthSliderValueChanged(pf::Control& slider)
{
    // The slider's 1 to 22 value is truncated, so 6.7 gives index 5 and a 6-point line; the popup
    // stays open while dragging.
    drawView->setlineWidth(static_cast<int>(static_cast<pf::Slider&>(slider).value()) - 1);
}

void DrawPictureView::setDrawPadBackgroundColor(pf::Control& swatch)
{
    // The background is the pad's own colour, so padPicture includes it.
    drawView->setBackgroundColor(backgroundColorAt(swatch.tag() - (kBackgroundPopupTag + 1)));
    setPopup(kBackgroundPopupTag, kBackgroundPopupTag + 9, false);
}

void DrawPictureView::clearButtonClick(pf::Control&)
{
    drawView->clear();
}

void DrawPictureView::undoButtonClick(pf::Control&)
{
    drawView->revocation();
}

void DrawPictureView::redoButtonClick(pf::Control&)
{
    drawView->refrom();
}

pf::ImagePtr DrawPictureView::padPicture() const
{
    // Null when rendering fails, which gives a null picture.
    auto surface = pf::renderView(*drawView, 1);
    return surface ? pf::Image::fromSurface(surface.get(), 1) : nullptr;
}

void DrawPictureView::saveScreenButtonClick(pf::Control&)
{
    // The popups are the pad's children and would otherwise appear in the rendered picture.
    hidePopups();
    // The alert waits for the album's answer, so it never claims a save that did not happen.
    pf::Album::saveImage(padPicture(), [](const pf::AlbumSaveResult& result) {
        if (!result.saved)
            pf::Log::warning("doodle not saved: %s", result.error.c_str());
        pf::AlertView::create("", YTLocalizable::localized(result.saved ? "涂鸦已保存到相册" : "保存失败"), {}, "OK",
                              {"Cancel"})
            ->show();
    });
}

void DrawPictureView::uploadPic(pf::Control&)
{
    hidePopups();
    auto picture = padPicture();
    if (picture)
        picture = picture->cropped({0, 0, 320, kPadHeight});
    // Without a live delegate the picture is dropped.
    if (auto d = delegate.lock())
        d->drawPictureViewUploadImage(this, picture);
}
