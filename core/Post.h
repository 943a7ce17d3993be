#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/graphics/Geometry.h"

namespace pf {
class Image;
}

// One topic, as every topic list and the topic page show it. A plain value owned by the screen
// that parsed it; optional texts are "none" when the reply did not carry them.
class Post {
public:
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::vector<std::string>> imageList;
    std::optional<pf::Json> imageWHs;  // "w" + id and "h" + id to pixel sizes
    std::optional<std::string> pindaoName;
    std::int64_t zan = 0;
    std::int64_t replyNum = 0;
    std::optional<std::string> createTime;
    std::optional<std::string> postId;
    std::optional<std::string> userName;
    std::int64_t userImageId = 0;
    std::optional<std::string> uid;
    std::int64_t flag = 0;
    bool isLocked = false;
    std::int64_t preImageId = 0;
    std::int64_t readNum = 0;
    std::optional<std::string> activtyTag;
    std::optional<std::string> startTime;
    std::optional<std::string> endTime;
    std::optional<std::string> postUrl;
    std::optional<std::string> address;
    std::int64_t pindaoID = 0;
    std::optional<std::string> pindaoDesc;
    std::int64_t pindaoImageID = 0;

    // Parses a topic dictionary; with a width other than 0 the picture list keeps only the
    // pictures a list cell can show (see removeSmallImageWithWidth).
    static std::shared_ptr<Post> getPostByJson(const pf::Json& json, double width);
    static std::shared_ptr<Post> getPostByJson(const pf::Json& json);

    // At most three picture ids, in order, whose size in points is wider than `width` and
    // whose sides differ by less than a factor of two.
    std::vector<std::string> removeSmallImageWithWidth(double width) const;

    // Size in points (half the pixel size) of one of this topic's pictures; 0 where unknown.
    pf::Size getImageWidthAndHeightByImageId(const std::string& imageId) const;
    static pf::Size getImageWidthAndHeightByImageId(const std::string& imageId, const Post& post);

    // Takes the read, like and reply counts that a topic page handed back.
    void takeCounts(const Post& counts)
    {
        readNum = counts.readNum;
        zan = counts.zan;
        replyNum = counts.replyNum;
    }

    // The badge picture's name for the flag bits, already looked up in the language bundle;
    // empty when the topic has no badge.
    static std::string imageNameByPostFlag(std::int64_t flag);
    // The badge picture itself; none without a badge or without that picture in the bundle.
    static std::shared_ptr<const pf::Image> imageByPostFlag(std::int64_t flag);
};

// The row of `topics` that holds the topic with id `postId`; none for an empty id, or one the
// list no longer holds. A menu or a page opened on a row acts on its topic through this, wherever
// a reply since moved it.
std::optional<std::size_t> rowOfTopic(const std::vector<std::shared_ptr<Post>>& topics, const std::string& postId);
