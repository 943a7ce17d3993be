/*
 * Builds the full-screen picture viewer. A zoom controller fills the view with the pictures, and
 * over it sits a 64-point clear bar with a back button, a page label and a save button. The
 * buttons and the tap notification are bound weakly to the viewer. back dismisses without
 * animation, and save hands the work to the zoom controller.
 */
#include "reading/LookPictureVC.h"

#include "core/YTLocalizable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "reading/ReadingNotifications.h"
#include "reading/WM_ImagesZoomController.h"

std::shared_ptr<LookPictureVC> LookPictureVC::initWithImageStrs(std::vector<std::string> imageStrs, std::int64_t index)
{
    // The constructor is protected, so the viewer is made with new here rather than make_shared.
    auto screen = std::shared_ptr<LookPictureVC>(new LookPictureVC());
    screen->imageStrs = std::move(imageStrs);
    // The index is stored as given and used both for the controller's start page and for the
    // label.
    screen->index = index;
    return screen;
}

void LookPictureVC::viewDidLoad()
{
    // All frames come from the view's bounds at load time.
    const double W = view()->bounds().size.width, H = view()->bounds().size.height;
    view()->setBackgroundColor(pf::Color::black());
    img_ = WM_ImagesZoomController::create({0, 0, W, H}, {0, 0});
    img_->delegate = self<LookPictureVC>();
    view()->addSubview(img_);
    // The controller takes the start page as a long.
    img_->updateImageDate(imageStrs, static_cast<long>(index));

    // Buttons sit at y 20 with height 44, so the bar's 64 points end exactly at their bottom edge.
    naviView_ = pf::View::create({0, 0, W, 64});
    naviView_->setBackgroundColor(pf::Color::clear());
    auto backButton = pf::Button::create({0, 20, 35, 44});
    backButton->setImage(pf::Image::named("返回箭头"), pf::ControlState::Normal);
    backButton->imageView()->setContentMode(pf::ContentMode::ScaleAspectFit);
    backButton->addTarget(pf::weakBind(self<LookPictureVC>(), [](LookPictureVC& s) { s.back(); }),
                          pf::ControlEvent::TouchUpInside);
    naviView_->addSubview(backButton);
    pageLabel_ = pf::Label::create({0, 0, 40, 44});
    pageLabel_->setCenter({W / 2, 44});
    pageLabel_->setTextColor(pf::Color::white());
    pageLabel_->setFont(pf::Font::systemFontOfSize(17));
    pageLabel_->setTextAlignment(pf::TextAlignment::Center);
    // One-based page text, e.g. index 2 of 5 pictures gives "3/5".
    pageLabel_->setText(std::to_string(index + 1) + "/" + std::to_string(imageStrs.size()));
    naviView_->addSubview(pageLabel_);
    // 44 wide starting at W - 48, so the button ends 4 points short of the right edge.
    auto saveButton = pf::Button::create({W - 48, 20, 44, 44});
    saveButton->setTitle(YTLocalizable::alone("保存"), pf::ControlState::Normal);
    saveButton->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    saveButton->titleLabel()->setFont(pf::Font::systemFontOfSize(18));
    saveButton->addTarget(pf::weakBind(self<LookPictureVC>(), [](LookPictureVC& s) { s.save(); }),
                          pf::ControlEvent::TouchUpInside);
    naviView_->addSubview(saveButton);
    view()->addSubview(naviView_);

    // Any post of this notification name closes the viewer, in the same way as the back button.
    pf::NotificationCenter::defaultCenter().observe(self<LookPictureVC>(), reading::kClickedPictureInZoomView, nullptr,
                                                    [](LookPictureVC& s, const pf::Notification&) { s.back(); });
}

void LookPictureVC::back()
{
    // Inside a navigation controller the whole stack is dismissed; otherwise the viewer dismisses
    // itself.
    if (auto nav = navigationController())
        nav->dismissViewControllerAnimated(false);
    else
        dismissViewControllerAnimated(false);
}

void LookPictureVC::save()
{
    // Before viewDidLoad has built the zoom controller there is nothing to save.
    if (img_)
        img_->savePicture();
}
