#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "users/PersonageTableVC.h"

class Pindao;
namespace pf {
class Button;
}

// The channels a person follows, all in one reply; each row's button follows or unfollows the
// channel for the viewer, whoever's page it is.
class PersonageFocusTableVC : public PersonageTableVC {
public:
    static std::shared_ptr<PersonageFocusTableVC> create();

    std::optional<std::vector<std::shared_ptr<Pindao>>> dataList;

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    void focus(pf::Button& button);
    void intoUserPage(const std::string& pindaoId);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // Whether the viewer (not the page's user) follows `pindao`.
    static bool isFocused(const Pindao& pindao);

protected:
    PersonageFocusTableVC() = default;
};
