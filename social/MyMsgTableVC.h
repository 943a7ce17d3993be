#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"
#include "social/PersonRowCell.h"

// One conversation: the other user's avatar in a ring, name (with a red "(new)" when unread),
// the last message and its time (red within a day).
class MyMsgTableCell : public PersonRowCell {
public:
    static std::shared_ptr<MyMsgTableCell> create(pf::TableViewCellStyle style, const std::string& identifier)
    {
        return make<MyMsgTableCell>(style, identifier, true);
    }

protected:
    using PersonRowCell::PersonRowCell;
    friend class PersonRowCell;
};

// "私信": the signed-in user's conversations (50 at most), fetched when the page loads and
// again whenever the news poll reports unread messages. A row opens the chat, an avatar the
// personal page.
class MyMsgTableVC : public pf::TableViewController {
public:
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<MyMsgTableVC> create();
    ~MyMsgTableVC() override;

    pf::Json list = pf::Json::array();

    void viewDidLoad() override;
    // The list of `kind` (3: conversations) from row `begin`.
    void request(int kind, int begin);
    void requestMessage(const pf::Json& userInfo);
    void txClicked(std::int64_t userId);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    MyMsgTableVC() = default;

private:
    // Each reload is numbered; a reply of an older one than the last sent is dropped.
    int lastSent_ = 0;
};
