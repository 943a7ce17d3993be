/*
 * Holds shared topic-row helpers. Marking a topic locked stores its ID, when it has one, in the
 * locked-post store, sets the flag, and recolours the title through the subclass's override.
 */
#include "home/QNPostListCell.h"

#include "core/PostLockedSQL.h"
#include "platform/graphics/Font.h"
#include "platform/text/WhiteSpace.h"
#include "platform/ui/Image.h"

void QNPostListCell::lockedByPost(Post& topic)
{
    if (topic.postId)
        PostLockedSQL().insertPostId(*topic.postId);
    topic.isLocked = true;
    postTitleColorByLocked();
}

std::string QNPostListCell::trimmedTitle(const Post& topic)
{
    return pf::trimWhiteSpaceAndNewlines(topic.title.value_or(""));
}

std::shared_ptr<pf::Image> QNPostListCell::flagBadge(std::int64_t flag)
{
    const std::string name = Post::imageNameByPostFlag(flag);
    return name.empty() ? nullptr : pf::Image::named(name);
}
