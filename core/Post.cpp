/*
 * Parses topic dictionaries into Post values, trims a topic's picture list to what a list cell can
 * show, sizes pictures from the reply's pixel table, picks a badge picture from the flag bits and
 * finds a topic's row by id. getPostByJson fills imageList and imageWHs before filtering, because
 * removeSmallImageWithWidth reads both through getImageWidthAndHeightByImageId.
 */
#include "core/Post.h"

#include "core/RecordText.h"
#include "platform/ui/Image.h"

namespace {

// The number under `key` of a picture size dictionary, in single precision as the lists
// compute it.
float sizeEntry(const pf::Json& sizes, const std::string& key)
{
    return static_cast<float>(pf::json::doubleValue(sizes, key));
}

}  // namespace

std::shared_ptr<Post> Post::getPostByJson(const pf::Json& json)
{
    // Width 0 keeps every picture id, unfiltered.
    return getPostByJson(json, 0);
}

std::shared_ptr<Post> Post::getPostByJson(const pf::Json& json, double width)
{
    using namespace pf::json;
    auto post = std::make_shared<Post>();

    const pf::Json* list = find(json, "img_list");
    const pf::Json* sizes = find(json, "img_wh");
    // Pictures are taken only when both the id array and the size dictionary are present;
    // otherwise imageList and imageWHs stay empty optionals.
    if (list && list->is_array() && sizes && sizes->is_object()) {
        std::vector<std::string> ids;
        ids.reserve(list->size());
        for (const auto& item : *list)
            ids.push_back(describe(item));
        post->imageList = std::move(ids);
        post->imageWHs = *sizes;
        if (width != 0)
            post->imageList = post->removeSmallImageWithWidth(width);
    }

    post->postId = RecordText::integerText(json, "post_id");
    post->uid = RecordText::integerText(json, "uid");
    post->flag = intValue(json, "post_flag");
    post->title = RecordText::value(json, "subject");
    post->content = RecordText::value(json, "content");

    // A null bbs_kind gives an empty name; a non-null kind then replaces whatever bbs_kind gave.
    if (isNull(json, "bbs_kind"))
        post->pindaoName = "";
    else
        post->pindaoName = RecordText::value(json, "bbs_kind");
    if (has(json, "kind") && !isNull(json, "kind"))
        post->pindaoName = RecordText::value(json, "kind");

    post->userName = RecordText::value(json, "user_name");
    post->zan = intValue(json, "praise_num");
    post->replyNum = intValue(json, "reply_num");
    post->createTime = RecordText::friendlyTime(json, "create_time");
    post->preImageId = intValue(json, "img_id");
    post->userImageId = intValue(json, "tx_id");
    post->readNum = intValue(json, "read_num");
    post->startTime = describe(json, "start_time");
    post->endTime = describe(json, "end_time");
    post->activtyTag = isNull(json, "act_time_info") ? std::optional<std::string>("") : RecordText::value(json, "act_time_info");
    post->postUrl = isNull(json, "url") ? std::optional<std::string>("") : RecordText::value(json, "url");
    post->address = RecordText::value(json, "addr");
    post->pindaoID = intValue(json, "kind_id");
    post->pindaoDesc = RecordText::value(json, "k_desc");
    post->pindaoImageID = intValue(json, "k_imgid");
    return post;
}

pf::Size Post::getImageWidthAndHeightByImageId(const std::string& imageId) const
{
    if (!imageWHs)
        return {};
    // Example: for id "42" with w42 = 600 in the table, the width is 300 points.
    float w = 0.5f * sizeEntry(*imageWHs, "w" + imageId);
    float h = 0.5f * sizeEntry(*imageWHs, "h" + imageId);
    return {w, h};
}

pf::Size Post::getImageWidthAndHeightByImageId(const std::string& imageId, const Post& post)
{
    return post.getImageWidthAndHeightByImageId(imageId);
}

std::vector<std::string> Post::removeSmallImageWithWidth(double width) const
{
    std::vector<std::string> kept;
    // No pictures or no size table gives an empty list, not the unfiltered one.
    if (!imageList || imageList->empty() || !imageWHs || imageWHs->empty())
        return kept;
    for (const auto& id : *imageList) {
        pf::Size size = getImageWidthAndHeightByImageId(id);
        const double w = size.width, h = size.height;
        // A zero side fails the first or the ratio tests (division gives inf or nan).
        if (w > width && h / w < 2 && w / h < 2)
            kept.push_back(id);
        // Stops at three kept ids; later pictures are never examined.
        if (kept.size() == 3)
            break;
    }
    return kept;
}

std::string Post::imageNameByPostFlag(std::int64_t flag)
{
    const char* name = nullptr;
    // Bits are tested in this priority order, so the first listed set bit wins: flag 0x3 gives the
    // first badge. Bit 0x40, with none of the earlier bits set, means no badge even when 0x80 or
    // 0x100 is also set.
    if (flag & 0x1)
        name = "顶_cell.png";
    else if (flag & 0x2)
        name = "精_cell.png";
    else if (flag & (0x4 | 0x8))
        name = "热_cell.png";
    else if (flag & (0x10 | 0x20))
        name = "荐_cell.png";
    else if (flag & 0x40)
        return {};
    else if (flag & 0x80)
        name = "活_cell.png";
    else if (flag & 0x100)
        name = "团_cell.png";
    if (!name)
        return {};
    // A language may bring its own badge pictures under a translated name.
    return RecordText::localized(name);
}

std::shared_ptr<const pf::Image> Post::imageByPostFlag(std::int64_t flag)
{
    const std::string name = imageNameByPostFlag(flag);
    // An empty name yields no picture without asking the bundle.
    return name.empty() ? nullptr : pf::Image::named(name);
}

std::optional<std::size_t> rowOfTopic(const std::vector<std::shared_ptr<Post>>& topics, const std::string& postId)
{
    if (postId.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < topics.size(); ++i)
        if (topics[i]->postId.value_or("") == postId)
            return i;
    return std::nullopt;
}
