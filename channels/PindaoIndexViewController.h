#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Post.h"
#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "reading/PostManagerView.h"
#include "reading/PostViewController.h"
#include "reading/ReplyManagerView.h"

class ReportPost;
namespace pf {
class Button;
class ImageView;
class Label;
class ProgressHUD;
class View;
}  // namespace pf

// The home page of one channel: its header with the follow button, the row to its managers and
// fans, up to four pinned topics and its topics in three sorts, with a bar to write a topic and
// a menu to edit the channel, read its introduction or see its recent visitors.
class PindaoIndexViewController : public QNVRefreshTableVC,
                                  public PostManagerViewDelegate,
                                  public ReplyManagerViewDelegate,
                                  public PostViewControllerDelegate {
public:
    // `kindId` none when the opener named no channel.
    static std::shared_ptr<PindaoIndexViewController> create(const std::optional<std::string>& kindId);

    std::string kind_id;
    std::optional<pf::Json> pindaoInfo;
    std::shared_ptr<pf::Button> logoView;
    std::shared_ptr<pf::Label> nameLabel, descLabel, postNumLabel, todayNumLabel;
    std::shared_ptr<pf::Button> focusBtn;
    std::shared_ptr<pf::ImageView> line;
    std::shared_ptr<pf::View> headView;
    std::optional<std::vector<std::shared_ptr<Post>>> nePostList;
    std::vector<std::shared_ptr<Post>> postList;
    std::shared_ptr<ReportPost> report;
    std::shared_ptr<PostManagerView> themeTitleManagerView;
    std::string nePostListStr;
    std::string themeTitleStr;
    bool isClickedThemeTitle = false;
    std::shared_ptr<pf::ProgressHUD> hud;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::string pindaoHomeUrlCacherStr() const;
    std::string urlCacherStr() const;
    void getCacheData();
    void request();
    void showData(const std::optional<pf::Json>& d);
    void requestPostList();
    void focus();
    void clickedManagerBtn();
    void clickedCreatePostBtn();
    void clickedThemeTitleBtn();
    void requestPindaoInfo(const std::string& title);
    void requestPostsWithTitle(const std::string& title, RefreshBaseView* refreshView);
    void clickedPostManagerBtn(pf::Button& button);
    void back();

    // The three sorts by their looked-up names, and each one's action.
    static std::vector<std::string> themeTitles();
    static std::string actionForTheme(const std::string& title);

    void beginRefreshing(RefreshBaseView& view) override;
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    void postManagerView(PostManagerView& menu, const std::string& selectedButtonTitle) override;
    void replyManagerView(ReplyManagerView& menu, const std::string& selectedButtonTitle) override;
    void postViewControllerWithIndex(PostViewController& page, std::int64_t index, const Post* counts) override;
    void postViewControllerDeleteWithIndex(PostViewController& page, std::int64_t index) override;

protected:
    PindaoIndexViewController() = default;

private:
    void initSubviews();
    // Whether the opener named a channel: without one the details are asked for the id "0",
    // while an empty id goes as it is.
    bool hasKindId_ = true;
    std::vector<std::shared_ptr<Post>>& topics();
    // The topic opened from a pinned row: its deletion also takes it out of the pinned rows.
    std::optional<std::string> openedPinnedId_;
    // The list row of the topic a topic page reports on: the row it was opened from while that
    // row still holds it, else wherever the list holds it now (a pull-down may have moved it),
    // else none. A pinned row's index never stands for a list row.
    std::optional<std::size_t> rowOfReportedTopic(const PostViewController& page, std::int64_t index);
    // The topic whose row opened the action bar: the bar acts on it, wherever the list has moved
    // it since, and on nothing once the list no longer holds it.
    std::string barTopicId_;
    // The reply of a page request: `ticket` its number, `pullDown` whether it was a pull-down's.
    void takePage(const std::string& title, const std::shared_ptr<RefreshBaseView>& band, const PageSequence::Ticket& ticket,
                  bool pullDown, const pf::Json& reply);
    // Whether the topic rows are `QNSarvoPostCell`s (the list style 1), else `PindaoHomeNewsCell`s.
    bool sarvoStyle_ = false;
};
