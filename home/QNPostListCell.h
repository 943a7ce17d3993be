#pragma once

#include <memory>
#include <string>

#include "core/Post.h"
#include "platform/graphics/Color.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Font;
class Image;
}

// The base of the topic rows: the topic shown, the views a subclass builds in `initSubviews`,
// and the row height the list asks of the class without a cell.
class QNPostListCell : public pf::TableViewCell {
public:
    // Read titles are grey in every list.
    static pf::Color readTitleColor() { return pf::Color::rgb255(137, 137, 137); }

    std::shared_ptr<Post> post;

    virtual void setPost(const std::shared_ptr<Post>& value) { post = value; }
    // Builds the subviews; called once when the cell is made.
    virtual void initSubviews() {}
    static double getCellHeightByPost(const Post& post) { return 44; }

    // The flag badge of the topic's flag bits; none without one.
    static std::shared_ptr<pf::Image> flagBadge(std::int64_t flag);

    // Marks the topic read for every list and greys the title at once.
    void lockedByPost(Post& topic);

    // The title without white space and line ends at both ends ("" for none).
    static std::string trimmedTitle(const Post& topic);
    // Height of the topic's trimmed title wrapped at words in `width`, at most two lines of
    // `font` (0 for none).
    static double titleHeight(const Post& topic, const std::shared_ptr<pf::Font>& font, double width)
    {
        return pf::twoLineHeight(trimmedTitle(topic), font, width);
    }

protected:
    QNPostListCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
        : pf::TableViewCell(style, reuseIdentifier)
    {
    }
    // Shows the topic's read state on the title.
    virtual void postTitleColorByLocked() {}
};
