#include "reading/ReadingScreens.h"

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "reading/LookPictureVC.h"
#include "reading/PostViewController.h"
#include "reading/PraisePersonTableVC.h"

void installReadingScreens()
{
    Screens::add("PostViewController", [](const ScreenArgs& args) {
        auto page = PostViewController::create();
        // Only an opener that gave no id leaves the page without one: an empty id goes to the
        // server as it is.
        page->postID = args.find(keys::postId);
        page->index = args.get(keys::index);
        page->delegate = args.get(keys::postDelegate);
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    Screens::add("PraisePersonTableVC", [](const ScreenArgs& args) {
        auto likers = PraisePersonTableVC::create();
        likers->postId = args.get(keys::postId);
        return likers;
    });
    Screens::add("LookPictureVC", [](const ScreenArgs& args) {
        auto viewer = LookPictureVC::initWithImageStrs(args.get(keys::imgUrlStrs), args.get(keys::index));
        viewer->hidesBottomBarWhenPushed = true;
        return viewer;
    });
}
