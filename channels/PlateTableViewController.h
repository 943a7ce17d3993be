#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Pindao.h"
#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "platform/ui/SwipeTableCell.h"

namespace pf {
class Button;
class Label;
class View;
}  // namespace pf

// The community tab: the channels the user follows, with today's topics, members and topics of
// each, then two channels the server recommends that the user does not follow yet. It keeps the
// followed list in step with the server: it downloads it when it loads and on every log-in
// status notification.
class PlateTableViewController : public QNVRefreshTableVC, public pf::SwipeTableCellDelegate {
public:
    static std::shared_ptr<PlateTableViewController> create();

    pf::Json jsonArr = pf::Json::array();
    std::optional<pf::Json> focusList;
    std::vector<std::shared_ptr<Pindao>> recommendPindaos;
    std::vector<std::shared_ptr<Pindao>> displayPindaos;
    bool isLoadingNews = false;
    std::shared_ptr<pf::View> attentionView;
    std::shared_ptr<pf::View> changeView;
    std::weak_ptr<pf::Label> recommendLabel;
    std::weak_ptr<pf::Button> changeBtn;

    // The recommendations are drawn with this source; tests seed it.
    static std::mt19937& random();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reloadPindaoList();
    void downloadFollowedList();
    void requestNews();
    void requestRecommendations();
    void drawRecommendations();
    void changeRecommendations();
    void focus(pf::Button& button);
    void shequPindao();
    void clickedCreatePostBtn();
    void clickedScanBtn();
    void scanViewControllerDidFinished(const std::string& text);
    // The table reloads only while the tab is the top screen; otherwise the next appearance
    // rebuilds the rows.
    void reload();

    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 2; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 95; }
    double heightForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void buttonTouchedOnCell(pf::SwipeTableCell& cell, const pf::IndexPath& indexPath, int buttonIndex) override;

    static constexpr const char* kRecommendCacheKey = "pindao/get_tj_tavimbo_pd";

protected:
    PlateTableViewController() = default;

private:
    void mergeCounts();
    void buildHeaders();
    bool isTopScreen() const;
};
