/*
 * Builds a column menu with PostManagerView's panel maker and passes chosen titles to its own
 * delegate.
 */
#include "reading/TabPostManagerView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/ui/Control.h"

std::shared_ptr<TabPostManagerView> TabPostManagerView::initWithButtonTitles(
    std::vector<ManagerMenuEntry> titles, const std::weak_ptr<TabPostManagerViewDelegate>& delegate)
{
    std::shared_ptr<TabPostManagerView> menu(new TabPostManagerView());
    menu->titles = std::move(titles);
    menu->delegate = delegate;
    menu->setPanel(PostManagerView::columnPanel(
        menu->titles, PostManagerView::kRowWidth,
        pf::weakBind(std::static_pointer_cast<ManagerMenuView>(menu),
                     [](ManagerMenuView& m, const std::string& title) { m.chooseTitle(title); })));
    // Must follow setPanel: the default frame takes its height from the panel just built.
    menu->viewFrame = {0, 0, PostManagerView::kRowWidth, menu->view->bounds().size.height};
    return menu;
}

bool TabPostManagerView::report(const std::string& title)
{
    // False when the delegate is gone.
    auto target = delegate.lock();
    if (!target)
        return false;
    target->tabPostManagerView(*this, title);
    return true;
}
