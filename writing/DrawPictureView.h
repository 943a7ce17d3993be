#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pf {
class Control;
}  // namespace pf
class DrawPad;
class DrawPictureView;

// Told of a finished doodle.
class DrawPictureDelegate {
public:
    virtual ~DrawPictureDelegate() = default;
    virtual void drawPictureViewUploadImage(DrawPictureView* view, const pf::ImagePtr& image) = 0;
};

// The doodle panel in place of the keyboard: the pad and a tool bar to save the doodle to the
// album, clear it, pick the pen colour, the pen width and the background, undo, redo and hand
// the picture to the composer. The popups are children of the pad, so a touch on it closes them.
class DrawPictureView : public pf::View {
public:
    // Tags of the tool bar's buttons and of the popups' first view (the backdrop); the popups'
    // other views follow their backdrop's tag.
    enum Tag {
        kSaveTag = 1001,
        kClearTag,
        kColorsTag,
        kWidthTag,
        kBackgroundTag,
        kUndoTag,
        kRedoTag,
        kUploadTag,
        kColorPopupTag = 1100,
        kWidthPopupTag = 1200,
        kBackgroundPopupTag = 1300,
    };
    static constexpr double kPadHeight = 260;

    static std::shared_ptr<DrawPictureView> create(const pf::Rect& frame);

    std::weak_ptr<DrawPictureDelegate> delegate;
    std::shared_ptr<DrawPad> drawView;
    std::shared_ptr<pf::View> toolBar;

    // The nine backgrounds, in tag order from 1301.
    static pf::Color backgroundColorAt(int index);

    void saveScreenButtonClick(pf::Control& sender);
    void clearButtonClick(pf::Control& sender);
    void drawPadPenColorsButtonClick(pf::Control& sender);
    void drawPadPenWidthButtonClick(pf::Control& sender);
    void drawPadBackgroundColorsButtonClick(pf::Control& sender);
    void undoButtonClick(pf::Control& sender);
    void redoButtonClick(pf::Control& sender);
    void uploadPic(pf::Control& sender);
    void setDrawPadPenColor(pf::Control& swatch);
    void setWidthSliderValueChanged(pf::Control& slider);
    void setDrawPadBackgroundColor(pf::Control& swatch);

    // The pad as a picture of its bounds at scale 1, background and strokes.
    pf::ImagePtr padPicture() const;

protected:
    explicit DrawPictureView(const pf::Rect& frame);

private:
    void initSubviews();
    void buildToolBar();
    void buildPopups();
    // Hides the views tagged first .. last on the pad; flips them when `flip`.
    void setPopup(int first, int last, bool flip);
    void hidePopups();
};
