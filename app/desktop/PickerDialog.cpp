/*
 * Builds the chooser's settings from a picker and routes the chooser's result back: hold records a
 * picker under an opaque dialog pointer, and answer looks it up once, removes it, and either
 * cancels the picker or hands it the files.
 */
#include "app/desktop/PickerDialog.h"

#include <algorithm>
#include <map>

#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"

namespace {
std::map<const void*, std::weak_ptr<pf::ImagePicker>>& waiting()
{
    // Weak entries, so a waiting dialog never keeps its picker alive; answer drops an entry whose
    // picker is gone.
    static std::map<const void*, std::weak_ptr<pf::ImagePicker>> map;
    return map;
}
}  // namespace

PickerDialog PickerDialog::forPicker(const pf::ImagePicker& picker)
{
    PickerDialog dialog;
    const bool camera = picker.sourceType == pf::ImagePickerSource::Camera;
    // There is no camera here: "taking" a picture is choosing its file.
    dialog.title = !picker.title.empty() ? picker.title : YTLocalizable::localized(camera ? "拍照" : "选择照片");
    dialog.acceptLabel = YTLocalizable::alone(camera ? "使用照片" : "选择");
    dialog.cancelLabel = YTLocalizable::localized("取消");
    // A selection limit of 0 or 5 allows several files; only exactly 1, or the camera, allows one.
    dialog.multiple = !camera && picker.selectionLimit != 1;
    dialog.folder = pf::file::isDirectory(pf::Album::folder()) ? pf::Album::folder() : pf::Home::root();
    dialog.patterns = {"*.jpg", "*.jpeg", "*.png", "*.JPG", "*.JPEG", "*.PNG"};
    return dialog;
}

PickerDialog::Size PickerDialog::sizeWithin(Size window)
{
    if (window.width <= 0 || window.height <= 0)
        return {};
    // An 800×600 window gives 800×300; a height of 1 still gives 1 rather than 0.
    return {window.width, std::max(1, window.height / 2)};
}

void PickerDialog::hold(const void* dialog, const std::shared_ptr<pf::ImagePicker>& picker)
{
    waiting()[dialog] = picker;
}

void PickerDialog::answer(const void* dialog, const std::vector<std::string>& files)
{
    const auto found = waiting().find(dialog);
    if (found == waiting().end())
        return;
    const auto picker = found->second.lock();
    waiting().erase(found);
    if (!picker)
        return;
    if (files.empty())
        picker->cancel();
    else
        picker->finishPicking(files);
}
