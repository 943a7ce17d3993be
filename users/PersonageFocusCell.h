/*
 * Declares the followed-channel cell: its subviews, its fixed height and the call that fills it
 * from a channel.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class Pindao;
namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// A channel a person follows: picture, name, fans, today's topics, description and the
// viewer's own follow button.
class PersonageFocusCell : public pf::TableViewCell {
public:
    // Cells are made only through create, which also builds the subviews.
    static std::shared_ptr<PersonageFocusCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                      const std::string& reuseIdentifier = "ShequPindaoTableCell");
    // 95 leaves room for the 70-high picture placed 12 from the top.
    static constexpr double cellHeight = 95;

    std::shared_ptr<pf::ImageView> headImageView;
    std::shared_ptr<pf::Label> titleLabel;
    std::shared_ptr<pf::Label> fansNum;
    std::shared_ptr<pf::Label> topicNum;
    std::shared_ptr<pf::Label> content;
    std::shared_ptr<pf::Button> concernBtn;

    // focused sets the follow button's selected state.
    void setPindao(const Pindao& pindao, bool focused);
    void layoutSubviews() override;

protected:
    PersonageFocusCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    void build();
};
