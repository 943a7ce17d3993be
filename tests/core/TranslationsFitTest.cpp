#include "platform/foundation/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

double iconWidth(const std::string& name)
{
    auto icon = pf::Image::named(name + ".png");
    return icon ? icon->size().width : 0;
}

// The room a title has in a row of the drop-down menus: the row is 150 wide, its icon sits 15
// in from the left and the title 25 after the icon; the title keeps as clear of the right edge
// (the screen's edge, for the menus at the right) as the icon keeps of the left one.
double menuTitleRoom(const std::string& icon)
{
    return 150 - 15 - 25 - iconWidth(icon);
}

}  // namespace

// Texts shown in frames of a fixed size fit them in every language we ship, measured at the
// frame's font as they are drawn, so none is cut or runs past its frame.
TEST(TranslationsFit, TextsInFixedFramesFitInEveryLanguage)
{
    struct Case {
        const char* key;
        double fontSize;
        double room;
    } cases[] = {
        // The topic page's menu (and the channel page's, with icons as wide).
        {"收藏话题", 15, menuTitleRoom("收藏话题_查看话题")},
        {"举报话题", 15, menuTitleRoom("举报话题_查看话题")},
        {"最近访客", 15, menuTitleRoom("最近访客_查看话题")},
        {"最近访客", 15, menuTitleRoom("查看_频道主页_社区")},
        {"分享话题", 15, menuTitleRoom("分享话题_查看话题")},
        {"倒序查看", 15, menuTitleRoom("倒序查看_查看话题")},
        {"删除话题", 15, menuTitleRoom("删除话题_查看话题")},
        // The portal tab's two menus.
        {"后退", 15, menuTitleRoom("tab_cs_后退")},
        {"刷新", 15, menuTitleRoom("tab_cs_刷新")},
        {"复制网址", 15, menuTitleRoom("tab_cs_复制链接")},
        {"浏览器打开", 15, menuTitleRoom("tab_cs_浏览器打开")},
        // A web page's menu, whose rows have no icons.
        {"截图评论", 15, menuTitleRoom("")},
        {"截图分享", 15, menuTitleRoom("")},
        {"复制网址", 15, menuTitleRoom("")},
        // The composer's placeholder over the body: a label of 100 x 20.
        {"请输入内容...", 15, 100},
        // The picture viewer's save button, 44 wide.
        {"保存", 18, 44},
        // The bar of a topic's or a reply's actions: buttons 70 wide whose titles start 10 in,
        // with a divider in their last point.
        {"赞", 15, 70 - 10 - 1},
        {"收藏", 15, 70 - 10 - 1},
        {"举报", 15, 70 - 10 - 1},
        {"删除", 15, 70 - 10 - 1},
        {"评论", 15, 70 - 10 - 1},
        // The reply box's tiles, 50 wide, their titles under the pictures.
        {"表情", 12, 50},
        {"图片", 12, 50},
        {"拍照", 12, 50},
        {"画板", 12, 50},
        // The channel square's change button, 75 wide, and the fans list's section titles, 120.
        {"换一换", 12, 75},
        {"管理员", 14, 120},
        {"粉丝", 14, 120},
    };
    auto& bundle = pf::Bundle::main();
    for (const std::string language : {"zh-Hans", "en", "bo-CN"}) {
        for (const Case& c : cases) {
            const std::string text = bundle.localizedString(c.key, language);
            EXPECT_LE(pf::plaintext::lineWidth(text, pf::Font::systemFontOfSize(c.fontSize)), c.room)
                << language << ": " << c.key << " as \"" << text << "\"";
        }
        // Texts joined from looked-up pieces, with the follow label and the channel word that
        // the demo community's settings give, the widest counts and times.
        const auto tr = [&](const char* key) { return bundle.localizedString(key, language); };
        const std::string follow = "关注", word = "频道";
        const struct {
            std::string text;
            double fontSize, room;
        } joined[] = {
            // A channel page's fans row: a label of 63 beside the icon.
            {word + tr("粉丝"), 15, 63},
            // A topic's likers row: a label of 110 after the avatars.
            {tr("共") + "9999" + tr("人赞过该帖"), 12, 110},
            // The channel square: the header of the followed channels, 120; the button, the
            // screen less 16; the recommended channels' line, 180.
            {tr("我") + follow + tr("的社区") + word, 12, 120},
            {tr("点击") + follow + tr("更多") + word, 15, 320 - 16},
            {tr("你有可能感兴趣的") + word, 12, 180},
            // A friend request's line, 200; a personal page's last-online line, 150.
            {tr("请求加您为") + tr("网友"), 13, 200},
            {tr("最近在线") + ":" + "12-31 23:59", 12, 150},
            // The fans list's add button, 70.
            {"+ " + tr("添加"), 14, 70},
        };
        for (const auto& j : joined)
            EXPECT_LE(pf::plaintext::lineWidth(j.text, pf::Font::systemFontOfSize(j.fontSize)), j.room)
                << language << ": \"" << j.text << "\"";
    }
}
