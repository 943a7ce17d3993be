/*
 * Carries one avatar change from the sheet, through the picker and the upload, to the save
 * request. Each step holds this object through shared_from_this, and the upload also holds the
 * owner's lock, so both live until the save answers. An AskedFor taken at each request is checked
 * when the answer comes. If the server accepts the save, the store gets the new picture id, the
 * saved callback runs, and when announces is set a notification carries a copy of the whole store.
 */
#include "users/AvatarUpload.h"
#include "users/UserJson.h"

#include "core/AskedFor.h"
#include "core/NetRequest.h"
#include "core/SQLDataBase.h"
#include "core/UploadImage.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/ImagePicker.h"
#include "users/UserNotifications.h"

std::shared_ptr<AvatarUpload> AvatarUpload::create(std::weak_ptr<void> owner,
                                                   std::function<void(std::int64_t imgId)> saved, bool announces)
{
    // The constructor is private, so the object is made with new inside shared_ptr.
    std::shared_ptr<AvatarUpload> upload(new AvatarUpload());
    upload->owner_ = std::move(owner);
    upload->saved_ = std::move(saved);
    upload->announces_ = announces;
    return upload;
}

void AvatarUpload::showSheet()
{
    // The sheet's delegate is this object, passed weakly. It has a cancel title, an empty
    // destructive title and two other buttons.
    auto sheet = pf::ActionSheet::create(YTLocalizable::localized("上传新的个人头像"), weak_from_this(),
                                         YTLocalizable::localized("取消"), "",
                                         {YTLocalizable::localized("相册上传"), YTLocalizable::localized("拍照上传")});
    sheet->showInView(nullptr);
}

void AvatarUpload::clickedButtonAtIndex(pf::ActionSheet& sheet, int index)
{
    // The index is counted from the first other button: 0 is the album and 1 is the camera. Cancel
    // gives neither, so nothing happens.
    const int choice = index - sheet.firstOtherButtonIndex();
    if (choice == 0)
        pickPhotoWithSourceType(pf::ImagePickerSource::PhotoLibrary);
    else if (choice == 1)
        pickPhotoWithSourceType(pf::ImagePickerSource::Camera);
}

void AvatarUpload::pickPhotoWithSourceType(pf::ImagePickerSource source)
{
    // A source the device lacks, such as a missing camera, returns without showing anything.
    if (!pf::ImagePicker::isSourceTypeAvailable(source))
        return;
    auto picker = pf::ImagePicker::create(source);
    picker->allowsEditing = true;
    // Captured weakly, so a picker that finishes after this object is gone changes nothing.
    std::weak_ptr<AvatarUpload> weak = weak_from_this();
    picker->onFinish = [weak](const std::vector<pf::PickedImage>& picked) {
        auto self = weak.lock();
        if (!self)
            return;
        // With allowsEditing set, edited is the user's crop. If it is missing, the change stops
        // with a log line.
        if (picked.empty() || !picked.front().edited) {
            pf::Log::info("编辑的图片为空!");
            return;
        }
        self->uploadImage(picked.front().edited);
    };
    picker->present();
}

std::int64_t AvatarUpload::imageIdFromTag(const std::string& tag)
{
    // "[img:" before the id and "]" after it.
    if (tag.size() < 7)
        return 0;
    // For "[img:123]" (size 9), substr(5, 3) gives "123", which parses to 123. The size check
    // ensures at least one character lies between the brackets.
    return pf::json::intValue(pf::Json(tag.substr(5, tag.size() - 6)));
}

void AvatarUpload::uploadImage(const pf::ImagePtr& image)
{
    UploadImage::uploadWithImage(image, [self = shared_from_this(), owner = owner_.lock(), asked = AskedFor()](
                                            const std::optional<std::string>& tag, const std::optional<NetError>&) {
        // The picture was chosen by a user who has signed out since: it is nobody's avatar now.
        if (!asked.stillFor())
            return;
        // A refused upload answers the tag of picture 0: that is no picture to make an avatar of.
        const std::int64_t imgId = tag ? imageIdFromTag(*tag) : 0;
        // An id of 0 or below counts as a failed upload. The save is not sent.
        if (imgId <= 0) {
            VelmoUtil::showMsg("", YTLocalizable::localized("图片上传失败"));
            return;
        }
        // The owner passed on is the lock taken when the upload began, so it stays alive through
        // the save.
        self->setTouxiangByImgId(imgId, owner);
    });
}

void AvatarUpload::setTouxiangByImgId(std::int64_t imgId)
{
    // The owner is locked now. If it has gone already, an empty pointer is carried instead.
    setTouxiangByImgId(imgId, owner_.lock());
}

void AvatarUpload::setTouxiangByImgId(std::int64_t imgId, std::shared_ptr<void> owner)
{
    // Taken before the request, so the uid sent and the later stillFor check refer to the same
    // user.
    const AskedFor asked;
    NetRequest().urlStr("sns/save_tx_imgid", pf::Json{{"uid", asked.uid()}, {"img_id", std::to_string(imgId)}},
                        [self = shared_from_this(), owner = std::move(owner), imgId, announces = announces_,
                         asked](const pf::Json& reply) {
                            // The avatar, its notice and its confirmation belong to the user
                            // who asked; whoever signed in since keeps their own.
                            if (!asked.stillFor())
                                return;
                            // The server's message is shown whether the save was taken or refused.
                            const std::string msg = userjson::shown(reply, "msg");
                            VelmoUtil::showMsg(msg, "");
                            // A ret of 0 means refused: the store is left alone, saved_ does not
                            // run and nothing is posted.
                            if (pf::json::intValue(reply, "ret") == 0)
                                return;
                            // The store is updated before saved_ runs, so the callback already
                            // reads the new id.
                            SQLDataBase().updateValue(std::to_string(imgId), usernotify::kImgId);
                            if (self->saved_)
                                self->saved_(imgId);
                            if (!announces)
                                return;
                            // Every stored key becomes a string field of the notice. If the store
                            // is empty, the notice carries an empty object.
                            pf::Json store = pf::Json::object();
                            for (const auto& [key, value] : SQLDataBase().query().value_or(std::map<std::string, std::string>{}))
                                store[key] = value;
                            pf::NotificationCenter::defaultCenter().post(usernotify::kAvatarChanged, nullptr, store);
                        });
}
