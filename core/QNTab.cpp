#include "core/QNTab.h"

namespace {

// A tab's texts are texts in every document we have seen; a number still shows as written.
std::string textOf(const pf::Json& object, std::string_view key)
{
    const pf::Json* v = pf::json::find(object, key);
    if (!v || v->is_null() || v->is_object() || v->is_array())
        return {};
    return pf::json::describe(*v);
}

}  // namespace

QNTab QNTab::tabWithJson(const pf::Json& object)
{
    QNTab tab;
    tab.ID = pf::json::intValue(object, "id");
    tab.name = textOf(object, "name");
    tab.imgName = textOf(object, "img");
    tab.imgNameSelected = textOf(object, "img_s");
    if (const pf::Json* page = pf::json::find(object, "page"))
        tab.page = *page;
    return tab;
}
