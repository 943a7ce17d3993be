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
    };
    auto& bundle = pf::Bundle::main();
    for (const std::string language : {"zh-Hans", "en", "bo-CN"}) {
        for (const Case& c : cases) {
            const std::string text = bundle.localizedString(c.key, language);
            EXPECT_LE(pf::plaintext::lineWidth(text, pf::Font::systemFontOfSize(c.fontSize)), c.room)
                << language << ": " << c.key << " as \"" << text << "\"";
        }
    }
}
