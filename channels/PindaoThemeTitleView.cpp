/*
 * Builds the sort drop-down from menu entries and shows it centred horizontally instead of at the
 * right edge.
 */
#include "channels/PindaoThemeTitleView.h"

#include "platform/ui/View.h"

std::shared_ptr<PindaoThemeTitleView> PindaoThemeTitleView::initWithButtonTitles(
    std::vector<ManagerMenuEntry> titles, const std::weak_ptr<PostManagerViewDelegate>& delegate)
{
    std::shared_ptr<PindaoThemeTitleView> menu(new PindaoThemeTitleView());
    menu->setUp(std::move(titles), delegate);
    return menu;
}

void PindaoThemeTitleView::show()
{
    ManagerMenuView::show();
    // The container's x is half the screen minus half its width: 120 wide on a 375 screen gives
    // 127.5.
    pf::Rect frame = bgView->frame();
    frame.origin.x = pf::kScreenWidth / 2 - frame.size.width / 2;
    bgView->setFrame(frame);
}
