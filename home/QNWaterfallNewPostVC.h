#pragma once

#include <memory>
#include <string>
#include <vector>

#include "home/QNWaterfallNewPostBoxView.h"
#include "platform/ui/TextView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"
#include "writing/HeldDraft.h"
#include "writing/QNWaitUploadImageView.h"

namespace pf {
class BarButtonItem;
class ImageView;
class Label;
class TextField;
}  // namespace pf

// "晒图": turns the pictures taken or picked on the photo wall into a new topic of the wall's
// channel, with a title and an optional text, while the pictures upload. An unsent title and
// text stay as the draft the new-topic screen shares.
class QNWaterfallNewPostVC : public pf::ViewController,
                             public pf::TextViewDelegate,
                             public QNWaterfallNewPostBoxViewDelegate,
                             public QNWaitUploadImageViewDelegate {
public:
    // The draft keys of the user defaults, shared with the new-topic screen.
    static constexpr const char* kDraftTitleKey = "title";
    static constexpr const char* kDraftContentKey = "content";

    static std::shared_ptr<QNWaterfallNewPostVC> create();

    void setPindaoId(const std::string& pindaoId) { this->pindaoId = pindaoId; }
    void setAssets(const std::vector<std::shared_ptr<WaitUploadImage>>& assets) { this->assets = assets; }

    std::string pindaoId;
    std::vector<std::shared_ptr<WaitUploadImage>> assets;
    std::shared_ptr<QNWaitUploadImageView> waitView;
    std::shared_ptr<pf::TextField> titleTf;
    std::shared_ptr<pf::ImageView> lineIv;
    std::shared_ptr<pf::TextView> contentTv;
    std::shared_ptr<pf::Label> placeholderLabel;
    std::shared_ptr<QNWaterfallNewPostBoxView> boxView;
    std::shared_ptr<pf::BarButtonItem> sendBtn;
    bool isSend() const { return send_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void sendPost();
    void newPost();
    void back();

    // QNWaterfallNewPostBoxViewDelegate
    void waterfallNewPostBoxViewClickKeyboardBtn() override;
    // QNWaitUploadImageViewDelegate
    void waitUploadImageviewDidClickedAddPhotoBtn() override;
    // pf::TextViewDelegate
    void textViewDidBeginEditing(pf::TextView& view) override;
    void textViewDidEndEditing(pf::TextView& view) override;

protected:
    QNWaterfallNewPostVC() = default;

private:
    void initSubviews();
    void showTextBox();
    void postDidAnswer(const pf::Json& reply);
    // Writes the draft from the form; while the topic is on its way it is held with it until the answer.
    void saveDraft();
    // The title and the text as the draft keys hold them.
    pf::Json draftValues() const;

    HeldDraft heldDraft_{{kDraftTitleKey, kDraftContentKey}};
    bool send_ = false;
};
