/*
 * Runs the photo-wall poster, with a title field, an optional text box, the pictures waiting to
 * upload and a send button. On load it builds these views, restores any held draft and fills the
 * fields from the draft keys in user defaults. Whenever the poster goes off screen without having
 * sent, its fields are saved as a draft. Sending checks login, that every picture has uploaded,
 * and the title and content. It then marks the draft as held and posts; `postDidAnswer` settles
 * the draft and re-enables the button.
 */
#include "home/QNWaterfallNewPostVC.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/AnalyticsService.h"
#include "platform/text/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "reading/QNVFaceImage.h"
#include "writing/NewPostViewController.h"

std::shared_ptr<QNWaterfallNewPostVC> QNWaterfallNewPostVC::create()
{
    return std::shared_ptr<QNWaterfallNewPostVC>(new QNWaterfallNewPostVC());
}

void QNWaterfallNewPostVC::viewDidLoad()
{
    pf::ViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    initSubviews();
    // Runs before the fields read the draft keys from the defaults.
    heldDraft_.bringBack();
    auto& defaults = pf::UserDefaults::standard();
    titleTf->setText(defaults.string(kDraftTitleKey).value_or(""));
    // The text box is null when no one is logged in, so its draft is not restored.
    if (contentTv) {
        contentTv->setText(defaults.string(kDraftContentKey).value_or(""));
        // Restored text hides the placeholder, as starting to edit would.
        if (!contentTv->text().empty())
            placeholderLabel->setHidden(true);
    }
}

void QNWaterfallNewPostVC::initSubviews()
{
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();
    view()->setBackgroundColor(pf::Color::white());
    setTitle(YTLocalizable::localized("晒图"));
    automaticallyAdjustsScrollViewInsets = false;

    // Top to bottom: title field 74 to 119, hairline at 119, text box 124 to 234, pictures from
    // 234 to the bottom.
    titleTf = pf::TextField::create({10, 74, W - 10, 45});
    titleTf->setPlaceholder(YTLocalizable::localized("分享新鲜事...(标题)"));
    titleTf->setTextColor(pf::Color::black());
    titleTf->setFont(pf::Font::systemFontOfSize(15));
    view()->addSubview(titleTf);

    lineIv = pf::ImageView::create(pf::Rect{10, 119, W - 10, 0.5});
    lineIv->setBackgroundColor(pf::Color::rgb255(224, 224, 224));
    view()->addSubview(lineIv);

    // Run before the placeholder is added, so the placeholder draws over the text box.
    showTextBox();

    placeholderLabel = pf::Label::create({10, 130, W - 10, 20});
    placeholderLabel->setText(YTLocalizable::localized("说说此刻的心情...(选填)"));
    placeholderLabel->setTextColor(pf::Color::black().withAlpha(0.3));
    placeholderLabel->setFont(pf::Font::systemFontOfSize(15));
    // Takes no touches, so a tap goes to the text box beneath.
    placeholderLabel->setUserInteractionEnabled(false);
    view()->addSubview(placeholderLabel);

    waitView = QNWaitUploadImageView::create({0, 234, W, H - 234});
    waitView->delegate = self<QNWaitUploadImageViewDelegate>();
    view()->addSubview(waitView);
    // Pictures handed over before the view loaded are shown now.
    for (const auto& image : assets)
        waitView->addImageOnView(image);

    sendBtn = pf::BarButtonItem::create(YTLocalizable::localized("发表"), pf::BarButtonItemStyle::Done,
                                        pf::weakBind(self<QNWaterfallNewPostVC>(), &QNWaterfallNewPostVC::sendPost));
    navigationItem()->setRightBarButtonItem(sendBtn);
}

void QNWaterfallNewPostVC::showTextBox()
{
    // Not logged in: the login screen opens, and neither the text box nor the bar is made, which
    // is why other methods check `contentTv`.
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, shared());
        return;
    }
    // A second call makes nothing new.
    if (boxView)
        return;
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();
    boxView = QNWaterfallNewPostBoxView::create({0, H - 40, W, 40});
    contentTv = pf::TextView::create({6, 124, W - 6, 110});
    contentTv->setFont(pf::Font::systemFontOfSize(15));
    contentTv->setTextColor(pf::Color::black());
    contentTv->delegate = self<pf::TextViewDelegate>();
    view()->addSubview(contentTv);
    boxView->delegate = self<QNWaterfallNewPostBoxViewDelegate>();
    boxView->setBackgroundColor(pf::Color::rgb255(241, 241, 241));
    view()->addSubview(boxView);
}

void QNWaterfallNewPostVC::viewWillDisappear(bool animated)
{
    pf::ViewController::viewWillDisappear(animated);
    // Nothing is saved after a send; otherwise every disappearance saves, including being covered
    // by the picker.
    if (!send_)
        saveDraft();
}

void QNWaterfallNewPostVC::saveDraft()
{
    // While a send is held the values go to `keepForm`, so a refusal can return the draft as the
    // poster left it.
    if (heldDraft_.active())
        heldDraft_.keepForm(draftValues());
    else
        HeldDraft::write(draftValues());
}

pf::Json QNWaterfallNewPostVC::draftValues() const
{
    // A missing field saves as empty text, under the same keys `viewDidLoad` reads.
    return {{kDraftTitleKey, titleTf ? titleTf->text() : ""}, {kDraftContentKey, contentTv ? contentTv->text() : ""}};
}

void QNWaterfallNewPostVC::back()
{
    // Dismissed through the navigation controller when there is one.
    if (auto nav = navigationController())
        nav->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

void QNWaterfallNewPostVC::sendPost()
{
    newPost();
}

void QNWaterfallNewPostVC::newPost()
{
    if (!VelmoUtil::isLogined()) {
        VelmoUtil::showMsg(YTLocalizable::localized("请登录后再发表新话题"), YTLocalizable::localized("您尚未登录"));
        return;
    }
    std::string tags;
    // Uploaded picture ids are appended after the content text in list order, with no separator; a
    // missing id adds nothing.
    for (const auto& image : *waitView->imageList) {
        if (!image->isUploadSuccess) {
            // A failed picture stays failed until it is tapped to try again or removed.
            Praise::hudShowTextOnly(YTLocalizable::localized("图片还未上传完"), shared());
            return;
        }
        tags += image->imageId.value_or("");
    }
    if (contentTv)
        contentTv->resignFirstResponder();
    std::string content = (contentTv ? contentTv->text() : std::string()) + tags;
    // A conversion that yields nothing leaves the content empty, which the check below refuses.
    content = QNVFaceImage::wordToFace(QNVFaceImage::stringContainsEmoji(content)).value_or("");
    const std::string subject = QNVFaceImage::stringContainsEmoji(titleTf->text());
    auto alert = [](const std::string& message) {
        pf::AlertView::create("", message, {}, YTLocalizable::localized("确定"))->show();
    };
    // The length is counted in UTF-16 units; a title of one unit or none is refused.
    if (pf::utf16::length(subject) <= 1) {
        alert(YTLocalizable::localized("标题最少输入2个字"));
        return;
    }
    if (content.empty()) {
        alert(YTLocalizable::localized("内容为空"));
        return;
    }
    // Disabled until the answer arrives, so a second tap cannot send twice.
    sendBtn->setEnabled(false);
    auto& setting = QNAppSetting::standardSetting();
    const pf::Json parameters{{"uid", VelmoUtil::getUdidStr()},
                              {"subject", subject},
                              {"kind_id", pindaoId},
                              {"content", content},
                              {"xid", ""},
                              {"xkind", ""},
                              {"xlen", ""},
                              {"gps_lng", setting.longitudeStr()},
                              {"gps_lat", setting.latitudeStr()},
                              {"addr", setting.address()},
                              {"img_id", "0"},
                              {"nm_post", "no"}};
    // A composer opened while the topic travels must not find it as a draft.
    heldDraft_.begin(draftValues());
    // The answer is handled even after the poster was closed: a published topic leaves no
    // draft behind, a refused one gets it back, and the refusal is still reported.
    NetRequest().urlStr(ApiUrl::publishTopicUrlStr(), parameters,
                        pf::keepBind(self<QNWaterfallNewPostVC>(), &QNWaterfallNewPostVC::postDidAnswer));
}

void QNWaterfallNewPostVC::postDidAnswer(const pf::Json& reply)
{
    // A non-zero "ret" takes the published path.
    if (pf::json::intValue(reply, "ret") != 0) {
        // The post id as text, used for the usage event and to open the new topic.
        const std::string postId = pf::json::describe(reply, "post_id");
        pf::AnalyticsService::usage().event("sendPost", {{"pindao_name", pindaoId}, {"niming", "no"}, {"post_id", postId}});
        // Back from the new topic leaves the whole poster, returning to the wall.
        NewPostViewController::pushPublishedTopic(navigationController(), postId);
        send_ = true;
        // The draft goes, unless another composer wrote a newer one while the topic travelled.
        heldDraft_.finish(true);
    } else {
        // Back: the poster's draft as it went off screen meanwhile, else as it was sent.
        heldDraft_.finish(false);
        // A failed transfer brings no "msg": it shows as "(null)", as every other reason does.
        VelmoUtil::showMsg(YTLocalizable::localized("原因") + ":" + pf::json::describe(reply, "msg"),
                           YTLocalizable::localized("发表新话题失败"));
    }
    // The button is enabled again on either path.
    sendBtn->setEnabled(true);
}

void QNWaterfallNewPostVC::waterfallNewPostBoxViewClickKeyboardBtn()
{
    // Both fields give up focus, so the keyboard goes away.
    if (contentTv)
        contentTv->endEditing(true);
    titleTf->endEditing(true);
}

void QNWaterfallNewPostVC::waitUploadImageviewDidClickedAddPhotoBtn()
{
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::PhotoLibrary);
    // The picker allows no more than the wait view holds.
    picker->selectionLimit = QNWaitUploadImageView::kMaxImages;
    picker->title = YTLocalizable::localized("照片");
    // weakBind: pictures picked after the poster closed are dropped. Each one becomes a waiting
    // upload with its thumbnail and full-screen image.
    picker->onFinish = pf::weakBind(self<QNWaterfallNewPostVC>(), [](QNWaterfallNewPostVC& poster,
                                                                   const std::vector<pf::PickedImage>& picked) {
        for (const auto& p : picked) {
            auto image = WaitUploadImage::create();
            image->smallImage = p.thumbnail;
            image->fullImage = p.fullScreenImage;
            poster.waitView->addImageOnView(image);
        }
    });
    // Covered by the picker, the poster disappears: that keeps the draft.
    picker->present();
}

void QNWaterfallNewPostVC::textViewDidBeginEditing(pf::TextView&)
{
    placeholderLabel->setHidden(true);
}

void QNWaterfallNewPostVC::textViewDidEndEditing(pf::TextView& view)
{
    // The placeholder comes back only when editing ends with the box empty.
    if (view.text().empty())
        placeholderLabel->setHidden(false);
}
