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
// The button is disabled while its request runs, and after a channel is created it reads
// "创建成功" and stays disabled until the name changes, so one tap makes one channel.
// "不显示位置" sends no position at all.
class CreatePindaoTableVC : public pf::TableViewController,
                            public PindaoSettingDelegate,
                            public SelectLocationDelegate,
                            public pf::TextViewDelegate,
                            public pf::TextFieldDelegate {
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
    // SelectLocationDelegate
    void selectLocationTVCSelectedLocation(SelectLocationTVC& picker, const std::optional<std::string>& name) override;
    // The picker's second call, after the first: a place that comes with its own coordinates
    // (texts, none or empty when it has none) is sent with them instead of the device position.
    void selectLocationTVCSelectedLocation(SelectLocationTVC& picker, const std::optional<std::string>& name,
                                           const std::optional<std::string>& latitude,
                                           const std::optional<std::string>& longitude) override;
    // pf::TextViewDelegate / pf::TextFieldDelegate
    void textViewDidChange(pf::TextView& view) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 3; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 13; }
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
    // Checks the form and marks the button busy; false (after a toast) when nothing may go.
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
