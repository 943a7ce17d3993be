#include "reading/ReadingScreens.h"

#include "core/Screens.h"
#include "reading/LookPictureVC.h"
#include "reading/PostViewController.h"
#include "reading/PraisePersonTableVC.h"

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
    Screens::add("PraisePersonTableVC", [](const ScreenArgs& args) {
        auto likers = PraisePersonTableVC::create();
        likers->postId = args.text("postId");
        return likers;
    });
    Screens::add("LookPictureVC", [](const ScreenArgs& args) {
        std::vector<std::string> addresses;
        if (const pf::Json* list = pf::json::find(args.values, "imgUrlStrs"); list && list->is_array())
            for (const pf::Json& item : *list)
                if (item.is_string())
                    addresses.push_back(item.get<std::string>());
        auto viewer = LookPictureVC::initWithImageStrs(std::move(addresses), pf::json::intValue(args.values, "index"));
        viewer->hidesBottomBarWhenPushed = true;
        return viewer;
    });
}
