#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "channels/PindaoSettingTableVC.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "writing/SelectLocationTVC.h"

class Pindao;
class ScreenArgs;

namespace pf {
class Button;
class ImageView;
class Label;
struct PickedImage;
}  // namespace pf

// The one form that creates a channel (mode 0), shows a channel's introduction read-only
// (mode 1) or edits it (mode 2): picture, name, posting rules, description and place.
//
// The button stays enabled throughout: after "创建成功" the form keeps its contents and the
// next tap creates again. The position sent is the device's, whatever place is shown.
class CreatePindaoTableVC : public pf::TableViewController,
                            public PindaoSettingDelegate,
                            public SelectLocationDelegate,
                            public pf::TextViewDelegate {
public:
    static std::shared_ptr<CreatePindaoTableVC> create();

    std::int32_t pindaoMode = 0;
    std::shared_ptr<Pindao> pindao;
    std::int64_t settingValue = 0;
    std::int64_t pindaoImageID = 0;

    std::shared_ptr<pf::Label> pindaoIcoLab;
    std::shared_ptr<pf::ImageView> pindaoImage;
    std::shared_ptr<pf::Label> pindaoNameLab;
    std::shared_ptr<pf::TextField> pindaoName;
    std::shared_ptr<pf::Label> pindaoSettingLab;
    std::shared_ptr<pf::Label> pindaoSettingLabel;
    std::shared_ptr<pf::Label> pindaoDescHiteLab;
    std::shared_ptr<pf::TextView> pindaoDesc;
    std::shared_ptr<pf::Label> pindaoDescHite;
    std::shared_ptr<pf::Label> pindaoAddrLabel;
    std::shared_ptr<pf::Label> pindaoAddr;
    std::shared_ptr<pf::Button> createPindaoBtn;

    void viewDidLoad() override;
    void hideKeyboard();
    void showPindaoInfo();
    void setPindaoImageWithImageID(std::int64_t imageId);
    void pickPhoto();
    // The photo picker's answer: the edited picture of the first pick goes up.
    void didFinishPicking(const std::vector<pf::PickedImage>& picked);
    // The upload's answer: a "[img:N]" tag, or none when it failed.
    void uploadFinished(const std::optional<std::string>& tag);
    void requestCreatePindao();
    void requestEditPindao();

    // PindaoSettingDelegate
    void pindaoSettingTableVC(PindaoSettingTableVC& picker, const std::string& title, std::int32_t value) override;
    // SelectLocationDelegate: only the place's name counts (the position sent is the device's).
    using SelectLocationDelegate::selectLocationTVCSelectedLocation;
    void selectLocationTVCSelectedLocation(SelectLocationTVC& picker, const std::optional<std::string>& name) override;
    // pf::TextViewDelegate
    void textViewDidChange(pf::TextView& view) override;

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 3; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 13; }
    // Starting to drag the form puts the keyboard away, as a tap does.
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override { hideKeyboard(); }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    CreatePindaoTableVC() = default;

private:
    void buildViews();
    void open(const std::string& screen, const std::string& title, const ScreenArgs& args);
    std::string idleTitle() const;
    // The first check that fails, as its toast; none when the form may be sent.
    std::optional<std::string> formProblem(bool edit) const;
    // The parameters both requests share, after `leading`.
    pf::Json formParameters(pf::Json leading) const;
    // Checks the form and gives the button its busy title; false (after a toast) when nothing may go.
    bool beginSending(bool edit);
    void sendingFailed(const pf::Json& reply, const char* what);
    bool sending_ = false;
    bool created_ = false;
    // The place the user chose: none until one is chosen; "" for "不显示位置".
    std::optional<std::string> chosenPlace_;
    // The chosen place's own position, when the picker handed one back.
    std::optional<double> chosenLatitude_;
    std::optional<double> chosenLongitude_;
    bool editMode_ = false;
};
