#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class WM_ImageZoomView;

// A page of the picture viewer: a row of the turned table that holds one zoomable picture,
// turned back upright.
class ZoomImgItem : public pf::TableViewCell {
public:
    static std::shared_ptr<ZoomImgItem> create(const std::string& reuseIdentifier);

    // The page's size, upright.
    pf::Size size;
    const std::string& imgName() const { return imgName_; }
    // Lays the picture out at `size` and loads `url`.
    void setImgName(const std::string& url);
    void rotationAngle(double degrees);
    void savePicture();

    std::shared_ptr<WM_ImageZoomView> zoomView() const { return zoomView_; }
    void layoutSubviews() override;

protected:
    explicit ZoomImgItem(const std::string& reuseIdentifier);

private:
    void build();

    std::string imgName_;
    // Holds the picture upright inside the turned row.
    std::shared_ptr<pf::View> page_;
    std::shared_ptr<WM_ImageZoomView> zoomView_;
};
