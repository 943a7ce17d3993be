#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

namespace pf {
class ProgressHUD;
}
class RefreshFooterView;
class SelectLocationTVC;

// Both calls are made on every choice, the short one first; an opener overrides the one it needs.
class SelectLocationDelegate {
public:
    virtual ~SelectLocationDelegate() = default;
    // The chosen place's name; none for "不显示位置".
    virtual void selectLocationTVCSelectedLocation(SelectLocationTVC& picker, const std::optional<std::string>& name) {}
    // The same name with the picker's `latitude` and `longitude`, as the opener left them.
    virtual void selectLocationTVCSelectedLocation(SelectLocationTVC& picker, const std::optional<std::string>& name,
                                                   const std::optional<std::string>& latitude,
                                                   const std::optional<std::string>& longitude)
    {
    }
};

// The place picker: the places around the device, 20 a page by distance, under a row that
// shows no place. A tap hands the name back and closes it.
class SelectLocationTVC : public pf::TableViewController {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kFailureSeconds = 5.0;

    static std::shared_ptr<SelectLocationTVC> create();

    std::weak_ptr<SelectLocationDelegate> delegate;
    std::optional<std::string> selectedLocation;
    // Handed back with the choice as they are; the picker never fills them.
    std::optional<std::string> latitude;
    std::optional<std::string> longitude;
    pf::Json locationArr = pf::Json::array();
    int page = 0;
    std::shared_ptr<pf::ProgressHUD> hud;
    std::shared_ptr<RefreshFooterView> footer;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void requestLocation();
    // What a search's answer does to the list (a transport error: none and its text).
    void loadedPlaces(const std::optional<pf::Json>& reply, const std::string& error);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 50; }
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 1; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    SelectLocationTVC() = default;

private:
    void showTextOnly(const std::string& text);
    // The place row `row` (1 and on) shows; none when the list no longer holds it.
    const pf::Json* placeAtRow(int row) const;
    bool hideScheduled_ = false;
};
