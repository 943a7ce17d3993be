#pragma once

#include <memory>

#include "reading/QNVFaceScrollView.h"
#include "writing/AudioRecordView.h"
#include "writing/DrawPictureView.h"
#include "writing/QNKeyboardToolView.h"
#include "writing/WaitUploadAudio.h"

namespace pf {
class Button;
class Control;
class Label;
class TextView;
class ViewController;
}  // namespace pf
class NewPostBoxView;

class NewPostBoxViewDelegate {
public:
    virtual ~NewPostBoxViewDelegate() = default;
    virtual void newPostBoxViewDrawImage(NewPostBoxView& box, const pf::ImagePtr& image) = 0;
};

// The new topic's 40-point bar on the keyboard: faces, voice and doodles in place of the
// keyboard, and a button that puts it away. It keeps the topic's voice clip.
class NewPostBoxView : public QNKeyboardToolView,
                       public QNVFaceScrollViewDelegate,
                       public AudioRecordDelegate,
                       public DrawPictureDelegate {
public:
    static std::shared_ptr<NewPostBoxView> create(const pf::Rect& frame) { return make<NewPostBoxView>(frame); }

    std::weak_ptr<pf::ViewController> delegate;
    std::weak_ptr<NewPostBoxViewDelegate> dataDelegate;
    std::shared_ptr<pf::TextView> contentTV;
    std::shared_ptr<pf::Button> faceBtn, voiceBtn, drawBtn, keyboardBtn;
    std::shared_ptr<pf::Label> audioNumLabel;
    // The panels, made on first use and kept while the screen lives.
    std::shared_ptr<AudioRecordView> audioView;
    std::shared_ptr<DrawPictureView> drawView;
    WaitUploadAudioPtr waitUploadAudio;

    void initSubviews() override;
    void clickedFaceBtn(pf::Control& sender);
    void clickedVoiceBtn(pf::Control& sender);
    void clickedDrawBtn(pf::Control& sender);
    void keyboardBtnClick();
    void keyboardWillShow(const pf::Notification& notification) override;
    void keyboardWillHide(const pf::Notification& notification) override;

    void faceScrollViewSelectedFaceName(QNVFaceScrollView* view, const std::string& faceName) override;
    void faceScrollViewSelectedDeleteButton(QNVFaceScrollView* view, pf::Button& button) override;
    void audioRecordViewCreatedAudio(AudioRecordView* view, const std::string& path, std::int64_t audioLen) override;
    void audioRecordViewWithCancelAudio(AudioRecordView* view) override;
    void drawPictureViewUploadImage(DrawPictureView* view, const pf::ImagePtr& image) override;

protected:
    explicit NewPostBoxView(const pf::Rect& frame)
        : QNKeyboardToolView(frame)
    {
    }
    friend class QNKeyboardToolView;

private:
    void bodyChanged();
    // Selects `button` alone (or none when it was selected) and shows what it stands for.
    void toggle(const std::shared_ptr<pf::Button>& button, const std::function<std::shared_ptr<pf::View>()>& panel);
};
