#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace pf {
class Button;
class Label;
}  // namespace pf

// The signed-in user's card: name, phone, QQ, e-mail, home town and a short introduction,
// loaded when the editor opens and saved in one request.
class MyCardViewController : public pf::TableViewController,
                             public pf::TextFieldDelegate,
                             public pf::TextViewDelegate,
                             public pf::AlertViewDelegate {
public:
    static std::shared_ptr<MyCardViewController> create();

    std::shared_ptr<pf::TextField> nameLabel;
    std::shared_ptr<pf::TextField> phoneText;
    std::shared_ptr<pf::TextField> qqText;
    std::shared_ptr<pf::TextField> emailText;
    std::shared_ptr<pf::TextField> homeAddrText;
    std::shared_ptr<pf::TextView> introduceTV;
    std::shared_ptr<pf::Label> introduceLabel;
    std::shared_ptr<pf::Button> saveBtn;
    pf::Json myCardInfo;
    // The last load failed on the network: what the server holds is unknown.
    bool loadFailed = false;

    void viewDidLoad() override;
    void query();
    void save();
    void back();

    int numberOfRowsInSection(pf::TableView& tableView, int section) override { return 7; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    bool textFieldShouldReturn(pf::TextField& field) override;
    bool shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& text) override;
    void textViewDidChange(pf::TextView& view) override;
    // The question before a save that could overwrite a card never read.
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

protected:
    MyCardViewController();

private:
    void send();
};
