#include "web/ScanViewController.h"

#include "platform/foundation/Home.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/media/CameraFrameSource.h"
#include "platform/media/QRCodeReader.h"
#include "platform/services/Vibration.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "reading/QNPostJumpTool.h"
#include "web/BoxView.h"

std::shared_ptr<ScanViewController> ScanViewController::create(std::vector<std::string> cameraFiles)
{
    std::shared_ptr<ScanViewController> scanner(new ScanViewController());
    scanner->files_ = std::move(cameraFiles);
    return scanner;
}

std::string ScanViewController::cameraFolder()
{
    return pf::Home::root() + "/Camera";
}

pf::Rect ScanViewController::scanCrop(double W, double H)
{
    const double side = BoxView::kSide;
    return {(H - side) * 0.5 / H, 1 - ((W - side) * 0.5 + side) / W, side / H, side / W};
}

pf::Rect ScanViewController::frameCrop(double W, double H)
{
    // The camera's picture lies across the screen: its x runs down the screen, its y leftwards.
    const pf::Rect c = scanCrop(W, H);
    return {1 - (c.y() + c.height()), c.x(), c.height(), c.width()};
}

bool ScanViewController::isHttpPrefixUrlStr(const std::string& text)
{
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void ScanViewController::resultDispalyByString(const std::optional<std::string>& text,
                                               const std::shared_ptr<pf::ViewController>& vc)
{
    if (text && isHttpPrefixUrlStr(*text)) {
        // As an advert's address: the portal's channel and topic links open their pages, any
        // other address the plain web screen with its back-a-page and close buttons.
        QNPostJumpTool::intoAdPageWithUrlStr(*text, vc);
        return;
    }
    pf::AlertView::create("", text.value_or(""), {}, "取消")->show();
}

void ScanViewController::viewDidLoad()
{
    view()->setBackgroundColor(pf::Color::black());
    const double W = pf::kScreenWidth, H = pf::kScreenHeight;
    closeButton_ = pf::Button::create({0, 30, 44, 30});
    closeButton_->setImage(pf::Image::named("返回箭头.png"), pf::ControlState::Normal);
    closeButton_->addTarget(pf::weakBind(self<ScanViewController>(), [](ScanViewController& s, pf::Control&) { s.goCancel(); }),
                            pf::ControlEvent::TouchUpInside);
    boxView_ = BoxView::create({0, 0, W, H});
    // The frame is stretched over the screen as it comes, so that the overlay's window shows
    // the part of it the reader reads.
    readerView_ = pf::ImageView::create(view()->bounds());
    readerView_->setContentMode(pf::ContentMode::ScaleToFill);
    readerView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    view()->addSubview(readerView_);
    view()->addSubview(boxView_);
    view()->addSubview(closeButton_);

    if (files_.empty())
        for (const auto& name : pf::file::list(cameraFolder()))
            files_.push_back(cameraFolder() + "/" + name);
    camera_ = pf::CameraFrameSource::create(files_);
    std::weak_ptr<ScanViewController> weak = self<ScanViewController>();
    camera_->onFrame = [weak](const pf::ImagePtr& frame) {
        if (auto s = weak.lock())
            s->readFrame(frame);
    };
    camera_->start();
}

void ScanViewController::viewWillDisappear(bool animated)
{
    pf::ViewController::viewWillDisappear(animated);
    if (camera_)
        camera_->stop();
}

void ScanViewController::goCancel()
{
    finished_ = true;
    if (camera_)
        camera_->stop();
    dismissViewControllerAnimated(true);
}

void ScanViewController::readFrame(const pf::ImagePtr& frame)
{
    if (finished_)
        return;
    if (readerView_)
        readerView_->setImage(frame);
    if (auto bytes = pf::QRCodeReader::read(frame, frameCrop(pf::kScreenWidth, pf::kScreenHeight)))
        didRead(*bytes);
}

void ScanViewController::didRead(const std::string& bytes)
{
    // Frames keep coming until the screen has gone: only the first read counts.
    if (finished_)
        return;
    finished_ = true;
    if (camera_)
        camera_->stop();
    std::optional<std::string> text;
    if (pf::isValidUtf8(bytes))
        text = bytes;
    pf::Vibration::vibrate();
    auto report = [weak = weakSelf<ScanViewController>(), text] {
        if (auto s = weak.lock(); s && s->didFinish)
            s->didFinish(text);
    };
    if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1) {
        nav->popViewControllerAnimated(false);
        report();
    } else {
        // The report comes once the scanner has gone, and holds it until then.
        auto keep = self<ScanViewController>();
        dismissViewControllerAnimated(false, [keep, text] {
            if (keep->didFinish)
                keep->didFinish(text);
        });
    }
}
