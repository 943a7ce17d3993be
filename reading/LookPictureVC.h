#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace pf {
class Label;
class View;
}  // namespace pf
class WM_ImagesZoomController;

// The picture viewer: pictures full screen on black, paged sideways, with a clear top bar
// (back, "3/5", "保存"). A single tap on a picture closes it.
class LookPictureVC : public pf::ViewController {
public:
    static std::shared_ptr<LookPictureVC> initWithImageStrs(std::vector<std::string> imageStrs, std::int64_t index);

    std::vector<std::string> imageStrs;
    std::int64_t index = 0;

    void viewDidLoad() override;
    // Closes the viewer at once.
    void back();
    void save();

    std::shared_ptr<WM_ImagesZoomController> img() const { return img_; }
    std::shared_ptr<pf::View> naviView() const { return naviView_; }
    std::shared_ptr<pf::Label> pageLabel() const { return pageLabel_; }

protected:
    LookPictureVC() = default;

private:
    std::shared_ptr<WM_ImagesZoomController> img_;
    std::shared_ptr<pf::View> naviView_;
    std::shared_ptr<pf::Label> pageLabel_;
};
