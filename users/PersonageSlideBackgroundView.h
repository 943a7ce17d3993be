#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

class AvatarUpload;
namespace pf {
class Button;
class ImageView;
class Label;
class ViewController;
}  // namespace pf

// The top of a personal page: background picture, the avatar in a white ring, the name and
// when the person was last online. The cached information shows at once, the fresh one when
// it comes; on the viewer's own page the avatar can be changed.
class PersonageSlideBackgroundView : public pf::View {
public:
    static std::shared_ptr<PersonageSlideBackgroundView> create(const pf::Rect& frame,
                                                                const std::optional<std::string>& userId);

    // The user whose page it is; none when the page was opened for nobody, which asks for "0".
    std::optional<std::string> userId;
    std::weak_ptr<pf::ViewController> myVC;
    std::shared_ptr<pf::ImageView> bg;
    std::shared_ptr<pf::ImageView> headBg;
    std::shared_ptr<pf::Button> head;
    std::shared_ptr<pf::Label> name;
    std::shared_ptr<pf::Label> msgLabel;

    std::string cacheKey() const;
    void showUserInfo(const pf::Json& info);
    void getUserInfoCacher();
    void requestUserInfo();
    void uploadTxClicked();

protected:
    explicit PersonageSlideBackgroundView(const pf::Rect& frame);
    void build();

private:
    void showAvatar(std::int64_t imgId);
    std::shared_ptr<AvatarUpload> upload_;
};
