#pragma once

#include <memory>
#include <string>
#include <vector>

#include "users/UncachedPagedList.h"

namespace pf {
class SlideSegmentController;
class ViewController;
}  // namespace pf

// One feed list of the signed-in user's circle: about the user ("me"), of friends ("friend")
// or of what the user follows ("all"). Pages go by the feed ids the server hands out; a tap
// opens the topic an item is about.
class QNVMyFeedTableVC : public UncachedPagedList {
public:
    static std::shared_ptr<QNVMyFeedTableVC> create();
    ~QNVMyFeedTableVC() override;

    std::string anyFeedStr;

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    // One page; `last` gives the request's kind "last" (both bands pass it).
    void requestFeeds(bool last, RefreshBaseView& view);
    // The parameters the next page is asked with.
    pf::Json feedParameters(bool last) const;

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // The three feed lists in a slide-tab container titled "动态" (the running count of new
    // feeds starts again from 0): what the own-profile tab and the page bridge open.
    static std::shared_ptr<pf::SlideSegmentController> feedsContainer();
    // Pages in a slide-tab container titled `title` with the indicator of these containers.
    static std::shared_ptr<pf::SlideSegmentController> slideContainer(
        std::vector<std::shared_ptr<pf::ViewController>> pages, const std::string& title);

protected:
    QNVMyFeedTableVC() = default;
};
