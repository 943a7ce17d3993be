/*
 * Shows one picture as a page of a sideways-turned table. The cell holds a black page view turned
 * a quarter forward, and the zoom view inside that page does the loading, turning and saving.
 * setImgName and layoutSubviews both size the page from `size` and centre it in the cell.
 */
#include "reading/ZoomImgItem.h"

#include <numbers>

#include "reading/WM_ImageZoomView.h"

std::shared_ptr<ZoomImgItem> ZoomImgItem::create(const std::string& reuseIdentifier)
{
    auto item = std::shared_ptr<ZoomImgItem>(new ZoomImgItem(reuseIdentifier));
    item->build();
    return item;
}

ZoomImgItem::ZoomImgItem(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier)
{
}

void ZoomImgItem::build()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    setBackgroundColor(pf::Color::black());
    page_ = pf::View::create();
    page_->setBackgroundColor(pf::Color::black());
    // The table is turned a quarter back; the page turns a quarter forward, so it stands upright.
    page_->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));
    addSubview(page_);
    zoomView_ = WM_ImageZoomView::create({});
    page_->addSubview(zoomView_);
}

void ZoomImgItem::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // Bounds are in the page's own unturned coordinates, so `size` is the upright size while the
    // cell sees it turned. Re-centring keeps the turn about the cell's middle.
    page_->setBounds({0, 0, size.width, size.height});
    page_->setCenter(bounds().center());
}

void ZoomImgItem::setImgName(const std::string& url)
{
    imgName_ = url;
    page_->setBounds({0, 0, size.width, size.height});
    page_->setCenter(bounds().center());
    zoomView_->resetViewFrame({0, 0, size.width, size.height});
    zoomView_->uddateImageWithUrl(url);
}

void ZoomImgItem::rotationAngle(double degrees)
{
    zoomView_->rotationAngle(degrees);
}

void ZoomImgItem::savePicture()
{
    zoomView_->savePicture();
}
