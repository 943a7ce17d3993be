#pragma once

#include <memory>
#include <vector>

#include "home/NaviPindao.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class Label;
class LongPressGestureRecognizer;
class ScrollView;
}

// A shown home tab in the editor: its title in a rounded frame and a × that hides it.
class NaviPindaoView : public pf::View {
public:
    static std::shared_ptr<NaviPindaoView> create(const pf::Rect& frame);
    std::shared_ptr<pf::Label> titleLab;
    std::shared_ptr<pf::Button> delBtn;
    NaviPindao pindao;

protected:
    explicit NaviPindaoView(const pf::Rect& frame) : pf::View(frame) {}
};

// A hidden home tab in the editor: a grey button that shows it again.
class NaviPindaoDelView : public pf::View {
public:
    static std::shared_ptr<NaviPindaoDelView> create(const pf::Rect& frame);
    std::shared_ptr<pf::Button> titleBtn;
    NaviPindao pindao;

protected:
    explicit NaviPindaoDelView(const pf::Rect& frame) : pf::View(frame) {}
};

// The home tab editor laid over the home's slide container: the shown tabs as tiles, four to a
// row, reordered by long press and drag; a × hides a tab and a tap on a hidden one brings it
// back. Hides and restores are written to both archives at once, the order when it closes.
class ManagerHotDotPindaoView : public pf::View {
public:
    static std::shared_ptr<ManagerHotDotPindaoView> create(const pf::Rect& frame);

    double PindaoTitleWidth = 0;
    std::vector<std::shared_ptr<NaviPindaoView>> ivs;
    std::vector<std::shared_ptr<NaviPindaoDelView>> delIvs;
    std::shared_ptr<pf::ScrollView> scrollView;
    long from = 0;
    long to = 0;

    void show();
    // The display list in tile order, also written as the display archive.
    std::vector<NaviPindao> getNewList();
    void clickedDelBtn(const std::shared_ptr<NaviPindaoView>& tile);
    void clickedAddBtn(const std::shared_ptr<NaviPindaoDelView>& tile);
    void longAction(pf::LongPressGestureRecognizer& recognizer);

    // Slot i of either kind of tile.
    pf::Rect slot(std::size_t i) const;

protected:
    explicit ManagerHotDotPindaoView(const pf::Rect& frame) : pf::View(frame) {}

private:
    std::shared_ptr<NaviPindaoView> makeTile(const NaviPindao& record, std::size_t index);
    std::shared_ptr<NaviPindaoDelView> makeDelTile(const NaviPindao& record, std::size_t index);
    void updateDisplayView();
    void updateUI();
    void displayDelView();
    void updatedisplayDelView();
    void updateDelButtons();
    // Whether hiding `tile` would leave no tile that makes a page.
    bool isLastPage(const NaviPindaoView& tile) const;
    double hiddenAreaTop() const;
};
