/*
 * Pages through pictures from left to right with a table view turned a quarter back, one
 * ZoomImgItem row per address, each row a screen wide. updateImageDate fills imgs and jumps to the
 * chosen picture. The turn buttons and savePicture act on the row at the current offset. A single
 * tap on any picture page toggles the delegate screen's navigation bar together with the turn
 * buttons, and the delegate's page label follows each drag.
 */
#include "reading/WM_ImagesZoomController.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "reading/LookPictureVC.h"
#include "reading/ReadingNotifications.h"
#include "reading/ZoomImgItem.h"

std::shared_ptr<WM_ImagesZoomController> WM_ImagesZoomController::create(const pf::Rect& frame, pf::Size imgViewSize)
{
    auto pager = std::shared_ptr<WM_ImagesZoomController>(new WM_ImagesZoomController(frame, imgViewSize));
    pager->build();
    return pager;
}

WM_ImagesZoomController::WM_ImagesZoomController(const pf::Rect& frame, pf::Size imgViewSize)
    : pf::View(frame), imgViewSize_(imgViewSize)
{
}

void WM_ImagesZoomController::build()
{
    const double W = bounds().size.width, H = bounds().size.height;
    setBackgroundColor(pf::Color::black());
    // A table turned back a quarter: its rows, one screen wide each, run from left to right.
    tableView_ = pf::TableView::create({0, 0, H, W}, pf::TableViewStyle::Plain);
    tableView_->setCenter({W / 2, H / 2});
    tableView_->setTransform(pf::AffineTransform::rotation(-std::numbers::pi / 2));
    tableView_->setPagingEnabled(true);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(pf::Color::black());
    tableView_->setDataSource(self<pf::TableViewDataSource>());
    tableView_->setDelegate(self<pf::TableViewDelegate>());
    addSubview(tableView_);

    // Each button turns the current picture by its own angle: -90 for left, 90 for right.
    auto makeButton = [this](const pf::Rect& frame, const char* image, double degrees) {
        auto button = pf::Button::create(frame);
        button->setImage(pf::Image::named(image), pf::ControlState::Normal);
        button->imageView()->setContentMode(pf::ContentMode::ScaleAspectFit);
        button->setBackgroundColor(pf::Color::black().withAlpha(0.7));
        button->setCornerRadius(5);
        button->setClipsToBounds(true);
        button->addTarget(pf::weakBind(self<WM_ImagesZoomController>(),
                                       [degrees](WM_ImagesZoomController& pager) { pager.rotationAngle(degrees); }),
                          pf::ControlEvent::TouchUpInside);
        addSubview(button);
        return button;
    };
    left_ = makeButton({W / 2 - 54, H - 44, 44, 44}, "查看图片_leftRotation.png", -90);
    right_ = makeButton({W / 2 + 10, H - 44, 44, 44}, "查看图片_rightRotation.png", 90);

    // Observed with no sender, so taps from any picture page reach it.
    pf::NotificationCenter::defaultCenter().observe(
        self<WM_ImagesZoomController>(), reading::kClickedPictureInZoomView, nullptr,
        [](WM_ImagesZoomController& pager, const pf::Notification&) { pager.toggleBars(); });
}

void WM_ImagesZoomController::toggleBars()
{
    auto screen = delegate.lock();
    auto bar = screen ? screen->naviView() : nullptr;
    // The bar's state decides when the screen has a bar, otherwise the left button's state does,
    // so the bar and buttons stay in step.
    const bool hide = bar ? !bar->isHidden() : !left_->isHidden();
    if (bar)
        bar->setHidden(hide);
    left_->setHidden(hide);
    right_->setHidden(hide);
}

void WM_ImagesZoomController::updateImageDate(const std::vector<std::string>& addresses, long selectIndex)
{
    imgs = addresses;
    tableView_->reloadData();
    // Scrolls only for an index after the first that lies inside the list; 0 or an index out of
    // range stays at the first picture.
    if (selectIndex > 0 && selectIndex < static_cast<long>(imgs.size()))
        tableView_->scrollToRowAtIndexPath(pf::IndexPath::forRow(static_cast<int>(selectIndex), 0),
                                           pf::TableViewScrollPosition::Top, false);
}

long WM_ImagesZoomController::currentPage() const
{
    const double width = bounds().size.width;
    // Rows are as tall as the view is wide, so the offset divided by the width is the page,
    // truncated: width 320 and offset 650 give page 2.
    return width > 0 ? static_cast<long>(tableView_->contentOffset().y / width) : 0;
}

std::shared_ptr<ZoomImgItem> WM_ImagesZoomController::currentItem() const
{
    // Null when the cell there is not a ZoomImgItem; both callers check for this.
    return std::dynamic_pointer_cast<ZoomImgItem>(
        tableView_->cellForRowAtIndexPath(pf::IndexPath::forRow(static_cast<int>(currentPage()), 0)));
}

void WM_ImagesZoomController::rotationAngle(double degrees)
{
    if (auto item = currentItem())
        item->rotationAngle(degrees);
}

void WM_ImagesZoomController::savePicture()
{
    if (auto item = currentItem())
        item->savePicture();
}

int WM_ImagesZoomController::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(imgs.size());
}

double WM_ImagesZoomController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    // The view's width, because the rows run across the screen after the turn.
    return bounds().size.width;
}

std::shared_ptr<pf::TableViewCell> WM_ImagesZoomController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath)
{
    auto item = std::dynamic_pointer_cast<ZoomImgItem>(tableView.dequeueReusableCellWithIdentifier("imgshowCell"));
    if (!item)
        item = ZoomImgItem::create("imgshowCell");
    // Set on every use, since a reused cell may carry an older size.
    item->size = bounds().size;
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(imgs.size()))
        item->setImgName(imgs[static_cast<std::size_t>(indexPath.row)]);
    return item;
}

void WM_ImagesZoomController::updatePageLabel()
{
    auto screen = delegate.lock();
    if (!screen || !screen->pageLabel())
        return;
    // The row at the table's offset: while a drag still settles it may be the one left behind,
    // and the end of the deceleration puts it right.
    auto row = tableView_->indexPathForRowAtPoint(tableView_->contentOffset());
    const int page = row ? row->row : 0;
    // One-based page and count: the first row of five reads 1/5, and with no row at the offset it
    // reads as the first.
    screen->pageLabel()->setText(std::to_string(page + 1) + "/" + std::to_string(imgs.size()));
}

void WM_ImagesZoomController::scrollViewDidEndDragging(pf::ScrollView&, bool)
{
    updatePageLabel();
}

void WM_ImagesZoomController::scrollViewDidEndDecelerating(pf::ScrollView&)
{
    updatePageLabel();
}
