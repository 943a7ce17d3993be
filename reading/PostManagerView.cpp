/*
 * Builds the drop-down column menu. setUp stores the entries and delegate and builds the panel
 * with columnPanel, whose row taps reach chooseTitle through a weak binding. containerFrame pins
 * the column to the right screen edge under the 64-point top bar. report forwards the chosen title
 * to the delegate while it still exists.
 */
#include "reading/PostManagerView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

// The picture of that name, or the colour where the picture is missing.
void setBackground(pf::Button& button, const char* picture, const pf::Color& fallback, unsigned state)
{
    // The fallback colour is used only when the named picture cannot be loaded.
    if (auto image = pf::Image::named(picture))
        button.setBackgroundImage(image, state);
    else
        button.setBackgroundColorForState(fallback, state);
}

}  // namespace

std::shared_ptr<PostManagerView> PostManagerView::initWithButtonTitles(
    std::vector<ManagerMenuEntry> titles, const std::weak_ptr<PostManagerViewDelegate>& delegate)
{
    std::shared_ptr<PostManagerView> menu(new PostManagerView());
    menu->setUp(std::move(titles), delegate);
    return menu;
}

void PostManagerView::setUp(std::vector<ManagerMenuEntry> entries, const std::weak_ptr<PostManagerViewDelegate>& receiver)
{
    // Entries are moved into `titles` before the panel is built from that member.
    titles = std::move(entries);
    delegate = receiver;
    setPanel(columnPanel(titles, pf::kScreenWidth,
                         pf::weakBind(self<ManagerMenuView>(),
                                      [](ManagerMenuView& m, const std::string& title) { m.chooseTitle(title); })));
}

std::shared_ptr<pf::View> PostManagerView::columnPanel(const std::vector<ManagerMenuEntry>& titles, double width,
                                                       const std::function<void(const std::string& title)>& chose)
{
    // The panel height is rows times 44, e.g. 4 entries give 176.
    auto panel = pf::View::create({0, 0, width, kRowHeight * static_cast<double>(titles.size())});
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const ManagerMenuEntry& entry = titles[i];
        // Rows are always kRowWidth wide whatever `width` is, so a wider panel leaves empty space
        // to the right.
        auto row = pf::Button::create({0, kRowHeight * static_cast<double>(i), kRowWidth, kRowHeight});
        // Icon names append suffixes to the entry's name, e.g. "post" gives "post.png" and
        // "post_h.png".
        row->setImage(pf::Image::named(entry.image + ".png"), pf::ControlState::Normal);
        row->setImage(pf::Image::named(entry.image + "_h.png"), pf::ControlState::Highlighted);
        row->setImageEdgeInsets({0, 15, 0, 0});
        row->setTitle(entry.title, pf::ControlState::Normal);
        row->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
        row->setTitleColor(pf::Color::gray(), pf::ControlState::Normal);
        row->setTitleColor(pf::Color::black(), pf::ControlState::Highlighted);
        row->setTitleEdgeInsets({0, 25, 0, 0});
        row->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
        setBackground(*row, "矩形白.jpg", pf::Color::white(), pf::ControlState::Normal);
        setBackground(*row, "矩形灰.jpg", pf::Color::rgb255(230, 230, 230), pf::ControlState::Highlighted);
        // A separator goes in the bottom point of every row except the last.
        if (i + 1 < titles.size()) {
            auto line = pf::View::create({0, kRowHeight - 1, kRowWidth, 1});
            line->setBackgroundColor(pf::Color::rgb255(217, 217, 217));
            row->addSubview(line);
        }
        // Each handler copies `chose` and its own title, so it does not depend on the entries
        // vector after this returns.
        row->addTarget([chose, title = entry.title](pf::Control&) { chose(title); }, pf::ControlEvent::TouchUpInside);
        panel->addSubview(row);
    }
    return panel;
}

pf::Rect PostManagerView::containerFrame() const
{
    // x is the screen width minus 150, so the column's right edge meets the screen's. The height
    // comes from the panel, so setPanel must have run before show calls this.
    return {pf::kScreenWidth - kRowWidth, kTopY, kRowWidth, view->bounds().size.height};
}

bool PostManagerView::report(const std::string& title)
{
    // The delegate is held weakly. Once it is gone report returns false and the menu stays open.
    auto target = delegate.lock();
    if (!target)
        return false;
    target->postManagerView(*this, title);
    return true;
}
