#pragma once

#include <memory>
#include <optional>
#include <string>

#include "channels/SelectedPindaoTVC.h"
#include "core/Pindao.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "writing/HeldDraft.h"
#include "writing/NewPostBoxView.h"
#include "writing/QNWaitUploadImageView.h"
#include "writing/SelectLocationTVC.h"

namespace pf {
class BarButtonItem;
class NavigationController;
class Label;
class Switch;
class Timer;
struct PickedImage;
}  // namespace pf

// Writing a new topic: title, body with faces, up to nine pictures, a voice clip, a place, a
// channel and anonymity. What is typed is kept as a draft in the user defaults while the screen
// is open, so that it outlives a crash; the back question decides whether it stays.
class NewPostViewController : public pf::ViewController,
                              public pf::TableViewDataSource,
                              public pf::TableViewDelegate,
                              public pf::TextFieldDelegate,
                              public pf::TextViewDelegate,
                              public pf::ActionSheetDelegate,
                              public pf::AlertViewDelegate,
                              public NewPostBoxViewDelegate,
                              public QNWaitUploadImageViewDelegate,
                              public SelectedPindaoDelegate,
                              public SelectLocationDelegate {
public:
    // The draft's user-defaults keys (the photo-wall poster shares the first two).
    static constexpr const char* kDraftTitle = "title";
    static constexpr const char* kDraftContent = "content";
    static constexpr const char* kDraftPindao = "pindao";
    static constexpr const char* kDraftPindaoId = "pindaoId";
    static constexpr const char* kDraftNiming = "niming";
    // A change reaches the stored draft within this time.
    static constexpr double kDraftDelay = 0.5;

    static std::shared_ptr<NewPostViewController> create();

    std::shared_ptr<pf::TextField> titleText;
    std::shared_ptr<pf::TextView> contentTV;
    std::shared_ptr<pf::Label> msgLabel;
    std::shared_ptr<pf::TableView> tableView;
    std::shared_ptr<QNWaitUploadImageView> waitView;
    std::shared_ptr<NewPostBoxView> boxView;
    std::shared_ptr<Pindao> selectedPindao;
    std::optional<std::string> location;
    std::shared_ptr<pf::Label> locationLabel;
    std::shared_ptr<pf::Label> pindaoLabel;
    std::shared_ptr<pf::Switch> nimingSwitch;
    std::shared_ptr<pf::BarButtonItem> sendBarBtn;

    void setSelectedPindao(const std::shared_ptr<Pindao>& pindao);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void back();
    void sendPost();
    void newPost();
    void hideKeyboard();
    // Adds a picture to the grid and starts its upload.
    void addPicture(const pf::ImagePtr& small, const pf::ImagePtr& full);
    // A camera picture or a doodle: into the album first, then back from it into the grid.
    void savePictureThenAdd(const pf::ImagePtr& image);
    void selectedLocationTVC(const std::optional<std::string>& name);
    // SelectLocationDelegate: both calls take the place's name; the picker's position is not used.
    void selectLocationTVCSelectedLocation(SelectLocationTVC&, const std::optional<std::string>& name) override
    {
        selectedLocationTVC(name);
    }
    void selectLocationTVCSelectedLocation(SelectLocationTVC&, const std::optional<std::string>& name,
                                           const std::optional<std::string>&,
                                           const std::optional<std::string>&) override
    {
        selectedLocationTVC(name);
    }
    void selectedPindaoTVC(const std::shared_ptr<Pindao>& pindao);
    // SelectedPindaoDelegate: the channel chosen in the chooser.
    void SelectedPindaoTVC(class SelectedPindaoTVC& chooser, const std::shared_ptr<Pindao>& pindao) override
    {
        selectedPindaoTVC(pindao);
    }
    // Writes the draft from the form now (the delayed write calls it); while the topic is on its
    // way, the draft is held with it until the answer instead.
    void saveDraft();
    static void removeDraft();
    // Pushes the page of the topic just published on the composer's own stack (`nav`, which was
    // presented for writing); its back arrow leaves the whole stack, composer and all. The photo
    // wall's poster shows its topic the same way.
    static void pushPublishedTopic(const std::shared_ptr<pf::NavigationController>& nav, const std::string& postId);

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 3; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void willDisplayCell(pf::TableView& tableView, pf::TableViewCell& cell, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    // pf::TextFieldDelegate / pf::TextViewDelegate
    void textFieldDidBeginEditing(pf::TextField& field) override;
    void textViewDidBeginEditing(pf::TextView& view) override;
    void textViewDidChange(pf::TextView& view) override;
    // pf::ActionSheetDelegate / pf::AlertViewDelegate
    void clickedButtonAtIndex(pf::ActionSheet& sheet, int index) override;
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;
    // NewPostBoxViewDelegate / QNWaitUploadImageViewDelegate
    void newPostBoxViewDrawImage(NewPostBoxView& box, const pf::ImagePtr& image) override;
    void waitUploadImageviewDidClickedAddPhotoBtn() override;
    void waitUploadImageviewDidRemovedPhotoBtn() override;

protected:
    NewPostViewController() = default;

private:
    void takePhoto();
    void pickPhotos();
    void showNotLoggedIn();
    void updatePlaceholder();
    // Asks for a draft write kDraftDelay from now (one pending at a time).
    void draftChanged();
    bool hasSomethingToKeep() const;
    // The form as the five draft keys hold it (null: the key is left out).
    pf::Json draftValues() const;
    void dismissSelf();
    // The server took the topic: the event, the draft and the topic's page.
    void published(const pf::Json& reply, bool niming, const std::string& pindaoId);
    // The server refused the topic or could not be reached: its draft comes back.
    void notPublished();

    std::shared_ptr<pf::AlertView> loginAlert_;
    std::shared_ptr<pf::AlertView> draftAlert_;
    std::shared_ptr<pf::Timer> draftTimer_;
    HeldDraft heldDraft_{{kDraftTitle, kDraftContent, kDraftPindao, kDraftPindaoId, kDraftNiming}};
    bool open_ = false;
    bool published_ = false;
};
