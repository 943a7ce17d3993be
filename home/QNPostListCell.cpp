#include "home/QNPostListCell.h"

#include <algorithm>

#include "core/PostLockedSQL.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Image.h"

void QNPostListCell::lockedByPost(Post& topic)
{
    if (topic.postId)
        PostLockedSQL().insertPostId(*topic.postId);
    topic.isLocked = true;
    postTitleColorByLocked();
}

std::string QNPostListCell::trimmedTitle(const Post& topic) { return pf::trim(topic.title.value_or("")); }

double QNPostListCell::twoLineHeight(const std::string& text, const std::shared_ptr<pf::Font>& font, double width)
{
    if (text.empty())
        return 0;
    const double measured = pf::plaintext::boundingSize(text, font, {width, 999}).height;
    return std::min(measured, 2 * font->lineHeight());
}

std::shared_ptr<pf::Image> QNPostListCell::flagBadge(std::int64_t flag)
{
    const std::string name = Post::imageNameByPostFlag(flag);
    return name.empty() ? nullptr : pf::Image::named(name);
}
