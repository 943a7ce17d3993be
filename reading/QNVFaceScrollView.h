#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class QNVFaceScrollView;

// The composer that installed the panel: told of picked faces and of the delete key.
class QNVFaceScrollViewDelegate {
public:
    virtual ~QNVFaceScrollViewDelegate() = default;
    // `faceName` is the face's picture name, "f" + three digits + ".png".
    virtual void faceScrollViewSelectedFaceName(QNVFaceScrollView* view, const std::string& faceName) {}
    virtual void faceScrollViewSelectedDeleteButton(QNVFaceScrollView* view, pf::Button& button) {}
};

// The emoticon keyboard: four pages of 7 x 4 cells, 27 faces and a delete key on each page,
// faces 0 to 105, with page dots under the paging area.
class QNVFaceScrollView : public pf::View, public pf::ScrollViewDelegate {
public:
    static constexpr int kPages = 4;
    static constexpr int kColumns = 7;
    static constexpr int kFacesPerPage = 27;
    static constexpr int kFaceCount = 106;
    static constexpr double kAreaHeight = 180;

    // Builds the background, the paging area and the dots at once; the buttons follow on the
    // main queue, page by page, so the panel shows before its faces are made.
    static std::shared_ptr<QNVFaceScrollView> create(const pf::Rect& frame);

    std::shared_ptr<pf::ScrollView> scrollView;
    std::shared_ptr<pf::PageControl> pageControl;
    std::weak_ptr<QNVFaceScrollViewDelegate> delegate;
    void setDelegate(const std::weak_ptr<QNVFaceScrollViewDelegate>& d) { delegate = d; }

    // The frame of slot `slot` (0 to 27) of page `page`.
    pf::Rect cellFrame(int page, int slot) const;

    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

protected:
    explicit QNVFaceScrollView(const pf::Rect& frame);

private:
    // Needs the panel to be owned already: subviews keep a weak reference to it.
    void build();
    void addButton(int page, int slot);
};
