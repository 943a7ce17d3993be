#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/TextView.h"
#include "reading/QNVFaceScrollView.h"
#include "writing/AudioRecordView.h"
#include "writing/DrawPictureView.h"
#include "writing/QNKeyboardToolView.h"
#include "writing/WaitUploadAudio.h"
#include "writing/WaitUploadImageView.h"

namespace pf {
class Button;
class Control;
class Label;
class ViewController;
struct PickedImage;
}  // namespace pf
class ReplyBoxView;

// Told how a reply went; the box has already reset itself before `finished`.
class ReplyBoxViewDelegate {
public:
    virtual ~ReplyBoxViewDelegate() = default;
    virtual void failedReplyWithReplyBoxView(ReplyBoxView& box, const std::string& msg) {}
    virtual void finishedReplyWithReplyBoxView(ReplyBoxView& box) {}
};

// The reply bar of the topic page: text with faces, pictures from the album, the camera or the
// doodle pad and a voice clip, each uploaded the moment it is added; "发表" sends the text and
// the tags as one reply. It waits below the screen while the keyboard is down.
class ReplyBoxView : public QNKeyboardToolView,
                     public pf::TextViewDelegate,
                     public QNVFaceScrollViewDelegate,
                     public WaitUploadImageDelegate,
                     public AudioRecordDelegate,
                     public DrawPictureDelegate {
public:
    static constexpr double kHeight = 44;
    static constexpr double kMaxTextHeight = 80;

    static std::shared_ptr<ReplyBoxView> create(const pf::Rect& frame) { return make<ReplyBoxView>(frame); }

    std::shared_ptr<pf::Button> voiceBtn;
    std::shared_ptr<pf::Button> addBtn;
    std::shared_ptr<pf::TextView> inputTV;
    std::shared_ptr<pf::Button> sendBtn;
    std::string postId;
    std::weak_ptr<ReplyBoxViewDelegate> replyDelegate;
    // The host screen: presents the pickers, holds the box in its view, shows the toasts.
    std::weak_ptr<pf::ViewController> delegate;
    std::shared_ptr<pf::View> addView;
    std::shared_ptr<WaitUploadImageView> imageView;
    // The recorder lives until a reply takes its clip; the doodle panel, with its drawing, stays.
    std::shared_ptr<AudioRecordView> audioView;
    std::shared_ptr<DrawPictureView> drawView;
    std::shared_ptr<pf::Label> imageNumLabel;
    std::shared_ptr<pf::Label> imageNumLabel2;
    std::shared_ptr<pf::Label> audioNumLabel;
    std::optional<std::string> content;
    WaitUploadAudioPtr waitUploadAudio;

    void initSubviews() override;
    void keyboardWillShow(const pf::Notification& notification) override;
    void keyboardWillHide(const pf::Notification& notification) override;

    void record(pf::Control& sender);
    void clickedAddBtn(pf::Control& sender);
    void clickedAddViewInBtn(pf::Control& tile);
    void clickedFaceBtn();
    void clickedImageBtn();
    void clickedCameraBtn();
    void clickedDrawBtn();
    void clickedInputView();
    void changReplyBoxViewHeightWithHeight(int height);
    void takePhoto();
    void pickPhoto();
    void sendMessage();
    virtual void replyPost(const std::string& content);
    // `params` with what every written text carries besides its own: no attachment fields of
    // their own ("xid", "xkind", "xlen"), the device position and its address.
    static pf::Json placeParameters(pf::Json params);
    // What a failure text shows after its colon: the reply's "msg" as "%@" writes it (a number
    // its digits, an empty text empty), or the lost connection's words when there is none.
    static std::string refusalReason(const pf::Json& reply);
    // What a reply took with it when it went: the text as typed, its pictures and its clip.
    struct SentReply {
        std::string typed;
        std::vector<WaitUploadImagePtr> pictures;
        WaitUploadAudioPtr clip;
    };
    // After a reply went through: clears what it took with it and keeps what the user has
    // written or added to the box since.
    void updateView(const SentReply& sent);

    void audioRecordViewCreatedAudio(AudioRecordView* view, const std::string& path, std::int64_t audioLen) override;
    void audioRecordViewWithCancelAudio(AudioRecordView* view) override;
    void drawPictureViewUploadImage(DrawPictureView* view, const pf::ImagePtr& image) override;

    void textViewDidChange(pf::TextView& view) override;
    void faceScrollViewSelectedFaceName(QNVFaceScrollView* view, const std::string& faceName) override;
    void faceScrollViewSelectedDeleteButton(QNVFaceScrollView* view, pf::Button& button) override;
    void waitUploadImageViewdidClickedAddPhotoBtn() override;

protected:
    explicit ReplyBoxView(const pf::Rect& frame)
        : QNKeyboardToolView(frame)
    {
    }
    friend class QNKeyboardToolView;

    std::shared_ptr<pf::ViewController> host() const { return delegate.lock(); }
    // The empty-content alert, or send turned off until the answer; false: nothing to send now.
    bool beginPost(const std::string& text);
    // What the box holds now, as the reply about to go takes it.
    SentReply sending() const;
    // Picture panel, made on first use.
    void ensureImageView();
    void showPanel(const std::shared_ptr<pf::View>& panel);
    void addPicked(const std::vector<pf::PickedImage>& pictures);
    void backOnHost();
    void dismissPicker(std::function<void()> then);
    void changeImageNumLabelValue(const pf::Notification& notification);
    void placeBadges();
};
