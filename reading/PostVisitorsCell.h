#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// The likers row of the topic page: a like icon, up to four likers' avatars and
// "共 N 人赞过该帖", with a disclosure arrow.
class PostVisitorsCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PostVisitorsCell> create(const std::string& reuseIdentifier = "PostVisitorsCell");

    pf::Json dataList = pf::Json::array();  // liker dictionaries, each with "img_id"
    std::int64_t praiseNum = 0;

    std::shared_ptr<pf::ImageView> zanIco;
    std::shared_ptr<pf::Label> zanLabel;
    std::vector<std::shared_ptr<pf::Button>> images;  // the avatars of the last layout

    void layoutSubviews() override;

protected:
    explicit PostVisitorsCell(const std::string& reuseIdentifier);

private:
    void build();
    std::weak_ptr<pf::ImageView> bottomLine_;
};
