#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ActionSheet.h"

namespace pf {
enum class ImagePickerSource;
}

// Changing the signed-in user's avatar, as the profile and the own personal page offer it: a
// sheet (album or camera), the square crop of the picker, the upload, the server told the new
// picture id and the store updated. Only the personal page's header then posts "用户更改头像"
// (`announces`); the profile leaves the other avatars to catch up when they next read the store.
//
// Once a picture is chosen, the upload and the save that follows keep this object and `owner`
// (the screen or view that offered the change, which owns this object) until the server has
// answered: the picture becomes the avatar, and a failure is told, whether or not the user is
// still there. A user who signs out meanwhile takes the change along: nothing more is sent,
// stored, posted or told, so whoever is signed in by then keeps their own avatar.
class AvatarUpload : public pf::ActionSheetDelegate, public std::enable_shared_from_this<AvatarUpload> {
public:
    // `saved` runs with the new picture id once the server has taken it.
    static std::shared_ptr<AvatarUpload> create(std::weak_ptr<void> owner, std::function<void(std::int64_t imgId)> saved,
                                                bool announces);

    void showSheet();
    void pickPhotoWithSourceType(pf::ImagePickerSource source);
    void uploadImage(const pf::ImagePtr& image);
    // The picture id of an upload's tag "[img:<id>]", 0 when it holds none.
    static std::int64_t imageIdFromTag(const std::string& tag);
    void setTouxiangByImgId(std::int64_t imgId);
    void setTouxiangByImgId(std::int64_t imgId, std::shared_ptr<void> owner);

    void clickedButtonAtIndex(pf::ActionSheet& sheet, int index) override;

private:
    AvatarUpload() = default;
    std::weak_ptr<void> owner_;
    std::function<void(std::int64_t)> saved_;
    bool announces_ = false;
};
