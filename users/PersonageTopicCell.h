#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class Post;
namespace pf {
class Button;
class Label;
}  // namespace pf

// A topic of a person's topic list: title, the start of its text, when and where it was
// written, its likes and replies, and the menu button.
class PersonageTopicCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PersonageTopicCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                      const std::string& reuseIdentifier = "PindaoHomeNewsCell");
    static double getCellHeightByPost(const Post& post);

    std::shared_ptr<pf::Label> titleLabel;
    std::shared_ptr<pf::Label> contentLabel;
    std::shared_ptr<pf::Label> infoLabel;
    std::shared_ptr<pf::Button> managerBtn;

    void setDataSource(const Post& post);
    void layoutSubviews() override;

protected:
    PersonageTopicCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    void build();
};
