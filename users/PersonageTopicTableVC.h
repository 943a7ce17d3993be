#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reading/ReplyManagerView.h"
#include "social/AddFriendView.h"
#include "users/PersonageTableVC.h"

class Post;
class ReportPost;
namespace pf {
class Button;
}

// The topics a person wrote, fifteen a page, the cached first page painted at once; each row's
// menu likes, collects or reports its topic. Above the list sits the relation bar.
class PersonageTopicTableVC : public PersonageTableVC, public ReplyManagerViewDelegate {
public:
    static std::shared_ptr<PersonageTopicTableVC> create();

    std::optional<std::vector<std::shared_ptr<Post>>> dataList;
    long selectedRow = -1;
    // The topic the open menu was opened on: the list may be rebuilt while the menu shows.
    std::string selectedPostId;
    std::shared_ptr<ReportPost> report;
    // The relation bar's screen, when the social side provides one.
    std::shared_ptr<AddFriendView> relationBar;

    std::string cacheKey() const;
    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    void requestPost(RefreshBaseView& view);
    void clickedManagerBtn(pf::Button& button);
    void replyManagerView(ReplyManagerView& menu, const std::string& selectedButtonTitle) override;

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    PersonageTopicTableVC() = default;

private:
    void append(const pf::Json& rows);
};
