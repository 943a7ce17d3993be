/*
 * Installs the scroll views' touch rule. typeid compares exact dynamic types, so a subclass of
 * Button keeps its drag.
 */
#include "core/UIScrollViewTouch.h"

#include <typeinfo>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

bool UIScrollViewTouch::touchesShouldCancelInContentView(pf::ScrollView&, pf::View& view)
{
    return typeid(view) == typeid(pf::Button);
}

void UIScrollViewTouch::install()
{
    pf::ScrollView::setContentTouchRule(&UIScrollViewTouch::touchesShouldCancelInContentView);
}
