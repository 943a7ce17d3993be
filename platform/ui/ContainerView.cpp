/*
 * Builds a white root view the size of the screen whose layout pass runs the stored callback, if
 * one was given.
 */
#include "platform/ui/ContainerView.h"

namespace pf {

std::shared_ptr<ContainerView> ContainerView::create(std::function<void()> layout)
{
    std::shared_ptr<ContainerView> v(new ContainerView(screenBounds()));
    v->layout_ = std::move(layout);
    v->setBackgroundColor(Color::white());
    return v;
}

void ContainerView::layoutSubviews()
{
    if (layout_)
        layout_();
}

}  // namespace pf
