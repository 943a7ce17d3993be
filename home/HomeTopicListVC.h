#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Post.h"
#include "core/QNVRefreshTableVC.h"
#include "reading/PostViewController.h"
#include "reading/ReplyManagerView.h"

class ReportPost;
namespace pf {
class Button;
}

// What the home tab's topic lists share: rows painted from the reply cache at the table's first
// question, a page of the server per pull, read titles grey, the row's topic opened through the
// jump tool, and for the topic rows the like, favourite and report menu and the counts the
// topic page reports back. A list names its request, rows, cache key and cell.
class HomeTopicListVC : public QNVRefreshTableVC,
                        public ReplyManagerViewDelegate,
                        public PostViewControllerDelegate {
public:
    enum class CellKind { ListStyle, Activity, Photo };

    // The rows; none until the table first asks for their number.
    std::optional<std::vector<std::shared_ptr<Post>>> dataList;
    // The row whose menu was opened last, and the topic it was opened for.
    std::int64_t selectedRow = -1;
    std::string selectedPostId;
    std::shared_ptr<ReportPost> report;

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override { requestPost(view); }
    virtual void requestPost(RefreshBaseView& view);
    virtual std::string urlCacherStr() const = 0;

    // The topic of a reply item, read-marked; none when the list does not show it.
    virtual std::shared_ptr<Post> topicFromItem(const pf::Json& item) const;
    // The row of the topic with this id now; none when it has left the list.
    std::optional<std::size_t> rowOfPostId(const std::string& postId) const;

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // The per-topic menu of a row's button (tagged with its row).
    void clickedManagerBtn(pf::View& button);
    void replyManagerView(ReplyManagerView& menu, const std::string& selectedButtonTitle) override;
    // What the topic page reports back, for the topic it showed.
    void postViewControllerWithIndex(PostViewController& page, std::int64_t index, const Post* counts) override;
    void postViewControllerDeleteWithIndex(PostViewController& page, std::int64_t index) override;

protected:
    HomeTopicListVC() = default;

    // The list's request and its rows.
    virtual std::string actionPath() const = 0;
    virtual pf::Json parameters() const = 0;
    virtual std::string rowsKey() const { return "list"; }
    virtual CellKind cellKind() const { return CellKind::ListStyle; }
    // Width below which list pictures are dropped; 0 keeps them all.
    virtual double pictureWidth() const { return 60; }
    // Whether the rows have the menu and hear back from the topic page.
    virtual bool topicActions() const { return true; }
    // Before the cell gets a topic (the hot-spot list names the channel in the author's place).
    virtual void prepareTopic(Post& post) const {}
    // A successful page arrived (before its rows are added).
    virtual void pageArrived(bool replace) {}
    // The channel, newest and activity lists leave no line of a failed page in the log.
    bool logsFailedPage() const override { return false; }

    // The application's kind, which several lists send and key their cache by.
    static std::string appKind();
    std::size_t rowsHeld() const { return dataList ? dataList->size() : 0; }
    void appendItems(const pf::Json& items);
    // The cell class the settings' list style picked when the list loaded.
    bool sarvoStyle() const { return sarvoStyle_; }

private:
    bool sarvoStyle_ = false;
    std::shared_ptr<Post> topicAt(std::int64_t row) const;
    // The row the topic page spoke of: `index` when that row still shows its topic, else the
    // topic's row now, else none.
    std::optional<std::size_t> reportedRow(const PostViewController& page, std::int64_t index) const;
};
