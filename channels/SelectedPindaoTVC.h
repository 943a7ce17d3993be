#pragma once

#include <memory>
#include <vector>

#include "core/Pindao.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

class SelectedPindaoTVC;

// Receives the channel picked in the chooser.
class SelectedPindaoDelegate {
public:
    virtual ~SelectedPindaoDelegate() = default;
    virtual void SelectedPindaoTVC(class SelectedPindaoTVC& chooser, const std::shared_ptr<Pindao>& pindao) = 0;
};

// The channel a new topic goes to: the server's default channels first, then the followed
// ones not listed yet; the current choice carries a checkmark and a tap hands the channel back.
class SelectedPindaoTVC : public pf::TableViewController {
public:
    static std::shared_ptr<SelectedPindaoTVC> create();

    std::vector<std::shared_ptr<Pindao>> pindaos;
    std::shared_ptr<Pindao> selectedPindao;
    std::weak_ptr<SelectedPindaoDelegate> delegate;

    void setSelectedPindao(const std::shared_ptr<Pindao>& pindao);
    void viewDidLoad() override;
    // Dismisses the chooser.
    void cancel();

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 56; }
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 1; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    SelectedPindaoTVC() : pf::TableViewController(pf::TableViewStyle::Plain) {}

private:
    void requestDefaults();
    void requestFollowed();
    // Logs a failed reply and shows the toast unless the server says there is nothing.
    void failed(const pf::Json& reply);
};
