/*
 * Builds and fills one topic row. create makes the cell and build adds the title, excerpt, info
 * line and menu button to the content view. setDataSource writes a Post into those labels and asks
 * for layout, and layoutSubviews then places them against the cell's current width and height.
 * getCellHeightByPost gives 92 points when the post has non-empty content and 70 otherwise,
 * matching the excerpt label being hidden in the same case.
 */
#include "users/PersonageTopicCell.h"

#include "core/Post.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

std::shared_ptr<PersonageTopicCell> PersonageTopicCell::create(pf::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier)
{
    // build runs before the cell is handed out, and every subview field is set only there, so
    // setDataSource and layoutSubviews need a cell made through create.
    std::shared_ptr<PersonageTopicCell> cell(new PersonageTopicCell(style, reuseIdentifier));
    cell->build();
    return cell;
}

PersonageTopicCell::PersonageTopicCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

double PersonageTopicCell::getCellHeightByPost(const Post& post)
{
    // Uses the same test that hides the excerpt in setDataSource: non-empty content adds 22 points
    // for the excerpt line, 92 against 70.
    return post.content && !post.content->empty() ? 92 : 70;
}

void PersonageTopicCell::build()
{
    auto content = contentView();
    titleLabel = pf::Label::create();
    titleLabel->setFont(pf::Font::boldSystemFontOfSize(16));
    titleLabel->setTextColor(pf::Color::rgb255(51, 51, 51));
    content->addSubview(titleLabel);
    contentLabel = pf::Label::create();
    contentLabel->setFont(pf::Font::systemFontOfSize(14));
    contentLabel->setTextColor(pf::Color::rgb255(110, 114, 121));
    contentLabel->setNumberOfLines(1);
    content->addSubview(contentLabel);
    infoLabel = pf::Label::create();
    infoLabel->setFont(pf::Font::systemFontOfSize(12));
    infoLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    content->addSubview(infoLabel);
    managerBtn = pf::Button::create();
    managerBtn->setTitle("···", pf::ControlState::Normal);
    managerBtn->setTitleColor(pf::Color::rgb255(152, 153, 154), pf::ControlState::Normal);
    content->addSubview(managerBtn);
}

void PersonageTopicCell::setDataSource(const Post& post)
{
    titleLabel->setText(post.title.value_or(""));
    // A topic already read keeps its title grey.
    titleLabel->setTextColor(post.isLocked ? pf::Color::rgb255(137, 137, 137) : pf::Color::rgb255(51, 51, 51));
    contentLabel->setText(post.content.value_or(""));
    // Hidden when content is missing or empty, so the row height from getCellHeightByPost and the
    // visible lines agree.
    contentLabel->setHidden(!post.content || post.content->empty());
    // The record keeps its time already written for people.
    std::string info = post.createTime.value_or("");
    // The two-space separator goes in only when a time precedes the channel name, so a post with
    // no time starts with the channel. With neither a time nor a channel, the line starts with two
    // spaces before the likes label.
    if (post.pindaoName && !post.pindaoName->empty())
        info += (info.empty() ? "" : "  ") + *post.pindaoName;
    info += "  " + YTLocalizable::localized("赞") + " " + std::to_string(post.zan) + "  " +
            YTLocalizable::localized("回复") + " " + std::to_string(post.replyNum);
    infoLabel->setText(info);
    setNeedsLayout();
}

void PersonageTopicCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The title stops 60 points short of the right edge to leave room for the 40-point menu button
    // at w - 44. The info line sits 26 points above the bottom, so it follows whichever of the 70
    // or 92 point heights the row has.
    titleLabel->setFrame({12, 12, w - 60, 20});
    contentLabel->setFrame({12, 38, w - 24, 18});
    infoLabel->setFrame({12, h - 26, w - 24, 14});
    managerBtn->setFrame({w - 44, 6, 40, 32});
}
