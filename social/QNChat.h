#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/graphics/Geometry.h"
#include "reading/QNCoreTextRegularMatch.h"

// One private message as the server lists it, with its content measured for a bubble.
class QNChat {
public:
    std::int64_t imgID = 0;
    // The content markup (text, face keys, picture and voice tags, short links); none for null.
    std::optional<std::string> msg;
    std::int64_t msgID = 0;
    std::int64_t createTime = 0;
    std::string combinationCreateTime;
    std::int64_t userImageID = 0;
    std::int64_t uid = 0;
    pf::Json imageWHs = pf::Json::object();
    QNCoreTextRegularMatch::Segments regularMatchArray;
    pf::Rect rect;

    // A record from one item of a reply: null and missing numbers read as 0.
    static QNChat chatFromJson(const pf::Json& json);
    // The bubble's text width on a screen `screenWidth` wide (35 + 105 points less).
    static double textWidth(double screenWidth);
    // Measures the content at the bubble's width (system font 17, line spacing 6).
    void measure(double screenWidth);
};
