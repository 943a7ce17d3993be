#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class Pindao;

namespace pf {
class Button;
class ImageView;
class Label;
class TableView;
class View;
}  // namespace pf

// A channel of the kind page's channel column: picture, name, fans and topic counts, the
// description and a follow button on a white panel.
class QNPindaoListCell : public pf::TableViewCell {
public:
    static std::shared_ptr<QNPindaoListCell> create(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<QNPindaoListCell> cellWithTableView(pf::TableView& tableView);

    void setPd(const std::shared_ptr<Pindao>& pd);
    std::shared_ptr<Pindao> pd() const { return pd_; }
    // The follow button's action.
    void focus();
    void layoutSubviews() override;

    std::shared_ptr<pf::ImageView> headImageView;
    std::shared_ptr<pf::View> panel;
    std::shared_ptr<pf::Label> nameLabel;
    std::shared_ptr<pf::Button> fansButton;
    std::shared_ptr<pf::Button> topicButton;
    std::shared_ptr<pf::ImageView> focusBackground;
    std::shared_ptr<pf::Button> focusButton;
    std::shared_ptr<pf::Label> descLabel;

protected:
    QNPindaoListCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);

private:
    void setUp();
    void showFollowed(bool followed);

    std::shared_ptr<Pindao> pd_;
};
