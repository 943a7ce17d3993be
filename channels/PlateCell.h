#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channels/QNFocusTableCell.h"
#include "platform/ui/SwipeTableCell.h"

// The row of a followed channel on the community tab: the channel row's views with a badge of
// today's topics in place of the follow button; a swipe to the left reveals a delete button.
class PlateCell : public pf::SwipeTableCell, public ChannelRowViews {
public:
    static std::shared_ptr<PlateCell> create(const std::string& reuseIdentifier,
                                             const std::weak_ptr<pf::SwipeTableCellDelegate>& delegate,
                                             const std::vector<std::string>& rightButtonTitles);

    std::shared_ptr<pf::Button> comment;
    const std::string& commentStr() const { return commentStr_; }
    // The badge takes the text at the next layout.
    void setCommentStr(const std::string& text);

    void layoutSubviews() override;

protected:
    explicit PlateCell(const std::string& reuseIdentifier);

private:
    std::string commentStr_;
};
