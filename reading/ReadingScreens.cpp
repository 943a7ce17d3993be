#include "reading/ReadingScreens.h"

#include "core/Screens.h"
#include "reading/PostViewController.h"

void installReadingScreens()
{
    Screens::add("PostViewController", [](const ScreenArgs& args) {
        auto page = PostViewController::create();
        const std::string postId = args.text("postId");
        if (!postId.empty())
            page->postID = postId;
        page->index = pf::json::intValue(args.values, "index");
        page->delegate = args.object<std::weak_ptr<PostViewControllerDelegate>>("delegate");
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    Screens::addPlaceholder("PraisePersonTableVC", "点赞的用户");
    Screens::addPlaceholder("LookPictureVC");
}
