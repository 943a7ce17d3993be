#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class ImageView;
class ViewController;
}  // namespace pf

// The home bar's small round avatar: the signed-in user's picture or the placeholder, kept up
// to date by the log-in and avatar notifications; a tap switches to the own-profile tab.
class userStatusPhoto : public pf::View {
public:
    static std::shared_ptr<userStatusPhoto> create(const pf::Rect& frame = {0, 0, 32, 32});
    ~userStatusPhoto() override;

    std::shared_ptr<pf::ImageView> headBg;
    std::shared_ptr<pf::Button> head;
    std::weak_ptr<pf::ViewController> delegate;

    void setDelegate(const std::shared_ptr<pf::ViewController>& screen) { delegate = screen; }
    void reveiveDidLogin(const pf::Json& userInfo);
    void clickedHead();

protected:
    explicit userStatusPhoto(const pf::Rect& frame);
    void initUI();

private:
    // The avatar of picture `imgId` (tag 1), or the placeholder (tag 0).
    void showAvatar(const pf::Json& imgId);
    void showPlaceholder();
    // The stored user's avatar when the store says someone is signed in, else the placeholder.
    void showStoredAvatar();
};
