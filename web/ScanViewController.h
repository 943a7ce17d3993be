#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace pf {
class Button;
class CameraFrameSource;
class ImageView;
}  // namespace pf
class BoxView;

// The QR scanner: the camera's frames under a dimmed overlay with a clear window, reading
// codes only inside the window. On the first read it vibrates, closes itself and hands the
// text to its opener.
class ScanViewController : public pf::ViewController {
public:
    // `cameraFiles`: the frames the camera shows (the camera folder when empty).
    static std::shared_ptr<ScanViewController> create(std::vector<std::string> cameraFiles = {});

    // Told the text read (none: the code's bytes are not UTF-8 text).
    std::function<void(const std::optional<std::string>& text)> didFinish;
    // The page call that asked for the scan; carried for the opener.
    std::string handleCode;

    const std::shared_ptr<BoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<pf::Button>& closeButton() const { return closeButton_; }
    // The read window in fractions of the camera picture (its axes across the screen's).
    static pf::Rect scanCrop(double screenWidth, double screenHeight);
    // The same window in the frame's own axes, as the frames are shown upright.
    static pf::Rect frameCrop(double screenWidth, double screenHeight);
    // The folder whose pictures the camera shows: "Camera" under the home.
    static std::string cameraFolder();

    // Follows a web address through the jump tool over `vc`, or shows the text in an alert.
    static void resultDispalyByString(const std::optional<std::string>& text, const std::shared_ptr<pf::ViewController>& vc);
    static bool isHttpPrefixUrlStr(const std::string& text);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void goCancel();
    // One camera frame: shown under the overlay, and a code inside the window is read.
    void readFrame(const pf::ImagePtr& frame);

protected:
    ScanViewController() = default;

private:
    void didRead(const std::string& bytes);

    std::vector<std::string> files_;
    std::shared_ptr<pf::CameraFrameSource> camera_;
    // The camera's picture, the whole screen under the overlay.
    std::shared_ptr<pf::ImageView> readerView_;
    std::shared_ptr<BoxView> boxView_;
    std::shared_ptr<pf::Button> closeButton_;
    bool finished_ = false;
};
