/*
 * Turns a private-message reply item into a QNChat and sizes its content. chatFromJson copies the
 * fields and the friendly time text. measure, run afterwards with the screen width, splits msg
 * into segments and sets rect from their height.
 */
#include "social/QNChat.h"

#include "core/TimeUtil.h"
#include "platform/graphics/Font.h"
#include "reading/QNCoreText.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextView.h"

QNChat QNChat::chatFromJson(const pf::Json& json)
{
    QNChat chat;
    chat.imgID = pf::json::intValue(json, "img_id");
    chat.msgID = pf::json::intValue(json, "msg_id");
    chat.createTime = pf::json::intValue(json, "time");
    chat.userImageID = pf::json::intValue(json, "tx_id");
    chat.uid = pf::json::intValue(json, "uid");
    if (const pf::Json* msg = pf::json::find(json, "msg"); msg && !msg->is_null())
        chat.msg = pf::json::scalarText(*msg).value_or(msg->dump());
    chat.combinationCreateTime = TimeUtil::getFriendlySimpleTime(chat.createTime);
    return chat;
}

double QNChat::textWidth(double screenWidth)
{
    // On a 375-point screen the text is 375 - 140 = 235 points wide.
    return screenWidth - 140;
}

void QNChat::measure(double screenWidth)
{
    const double width = textWidth(screenWidth);
    regularMatchArray = QNCoreTextRegularMatch::arrayFromString(msg).value_or(QNCoreTextRegularMatch::Segments{});
    QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        regularMatchArray, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(imageWHs),
        pf::Font::systemFontOfSize(17), 6, width);
    // The height is read from the segments once the call above has sized them at this width, so
    // the two calls keep this order.
    rect = {0, 0, width, QNCoreTextView::heightFromRegularMatchArray(regularMatchArray)};
}
