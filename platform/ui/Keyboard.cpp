#include "platform/ui/Keyboard.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ProcessState.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "platform/graphics/Drawing.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace pf {

namespace {

// The keys of the stand-in, laid out as the phone's letter keyboard in portrait: three rows of
// letters (the last between shift and delete) and a row of "123", space and return, in the
// bottom `Keyboard::kHeight` points of a panel `width` wide.
struct Key {
    // The kind decides how the key is drawn and what a tap on it does.
    enum class Kind { Letter, Shift, Delete, Numbers, Space, Return };
    std::string name;
    Kind kind;
    Rect frame;
};

// Example for width 375: keyW = (375 - 66) / 10 = 30.9; the seven-letter row is 252.3 wide and
// starts at 61.35, so shift is 49.35 wide at x 6 and delete starts at 319.65, each 6 points from
// the letters.
std::vector<Key> keyboardKeys(double width, double panelHeight)
{
    constexpr double kGap = 6, kKeyHeight = 39, kRowStep = 54, kFirstRow = 11;
    // The keys sit in the bottom kHeight points, so a taller panel (one with an accessory bar)
    // keeps the space above them free; the fourth row ends at 11 + 3 * 54 + 39 = 212.
    const double top = panelHeight - Keyboard::kHeight + kFirstRow;
    // Ten keys and eleven gaps span the full width.
    const double keyW = (width - 11 * kGap) / 10;
    std::vector<Key> keys;
    auto row = [&](const char* letters, double y) {
        const std::string text(letters);
        double x = (width - (text.size() * keyW + (text.size() - 1) * kGap)) / 2;
        for (char c : text) {
            keys.push_back({std::string(1, c), Key::Kind::Letter, {x, y, keyW, kKeyHeight}});
            x += keyW + kGap;
        }
        // Returns the row's left margin, which the third row uses to size shift and delete.
        return (width - (text.size() * keyW + (text.size() - 1) * kGap)) / 2;
    };
    row("qwertyuiop", top);
    row("asdfghjkl", top + kRowStep);
    const double y3 = top + 2 * kRowStep;
    const double letters3 = row("zxcvbnm", y3);
    // Shift and delete each fill the side margin less a gap on both of their sides.
    const double sideW = letters3 - 2 * kGap;
    keys.push_back({"shift", Key::Kind::Shift, {kGap, y3, sideW, kKeyHeight}});
    keys.push_back({"delete", Key::Kind::Delete, {width - kGap - sideW, y3, sideW, kKeyHeight}});
    const double y4 = top + 3 * kRowStep;
    const double wideW = 2 * keyW + kGap;
    keys.push_back({"123", Key::Kind::Numbers, {kGap, y4, wideW, kKeyHeight}});
    // Space takes what is left between the two wide keys; at width 375 a wide key is 67.8 and
    // space is 215.4.
    keys.push_back({"space", Key::Kind::Space, {2 * kGap + wideW, y4, width - 4 * kGap - 2 * wideW, kKeyHeight}});
    keys.push_back({"return", Key::Kind::Return, {width - kGap - wideW, y4, wideW, kKeyHeight}});
    return keys;
}

void drawShiftArrow(cairo_t* cr, const Rect& key)
{
    const double cx = key.midX(), cy = key.midY();
    cairo_move_to(cr, cx, cy - 9);
    cairo_line_to(cr, cx + 9, cy + 1);
    cairo_line_to(cr, cx + 4, cy + 1);
    cairo_line_to(cr, cx + 4, cy + 8);
    cairo_line_to(cr, cx - 4, cy + 8);
    cairo_line_to(cr, cx - 4, cy + 1);
    cairo_line_to(cr, cx - 9, cy + 1);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The outline reaches 13 points left of cx and 10 right, so putting cx 2 points right of the key's
// middle nearly centres it.
void drawDeleteMark(cairo_t* cr, const Rect& key)
{
    const double cx = key.midX() + 2, cy = key.midY();
    cairo_move_to(cr, cx - 13, cy);
    cairo_line_to(cr, cx - 6, cy - 7);
    cairo_line_to(cr, cx + 10, cy - 7);
    cairo_line_to(cr, cx + 10, cy + 7);
    cairo_line_to(cr, cx - 6, cy + 7);
    cairo_close_path(cr);
    cairo_move_to(cr, cx - 3, cy - 3.5);
    cairo_line_to(cr, cx + 4, cy + 3.5);
    cairo_move_to(cr, cx + 4, cy - 3.5);
    cairo_line_to(cr, cx - 3, cy + 3.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The panel itself: the keys, unless an input view takes their place. A tap on a key types
// into the first responder as the phone's keyboard does (shift and "123" do nothing here).
class KeyboardHostView : public View {
public:
    static std::shared_ptr<KeyboardHostView> create() { return std::shared_ptr<KeyboardHostView>(new KeyboardHostView()); }

    // False while the responder's input view replaces the keys; drawing and taps then ignore the
    // keys.
    bool showsKeys = true;
    // Where the keyboard was drawn when it began to slide away, and where the views riding on it
    // were, in window coordinates, until the slide ends. The phone's keyboard takes the
    // touches that land on it while it slides, so a second tap meant for a key (or for a button
    // of the bar over it) never reaches the view it uncovers; ours does too. It takes them over
    // the whole places, which is where such a tap lands; a keyboard that had not yet risen
    // covered nothing.
    std::vector<Rect> slidingAwayFrom;
    // Counts the slides away, so that only the last one's end puts the panel away.
    std::uint64_t slides = 0;

    // Its own bounds first; the places kept from a slide away are compared in window coordinates,
    // the ones they were captured in.
    bool pointInside(Point point) const override
    {
        if (View::pointInside(point))
            return true;
        if (slidingAwayFrom.empty())
            return false;
        const Point there = convertPointToView(point, nullptr);
        return std::any_of(slidingAwayFrom.begin(), slidingAwayFrom.end(), [&](const Rect& r) { return r.contains(there); });
    }

    void draw(cairo_t* cr, const Rect& rect) override
    {
        if (!showsKeys)
            return;
        const Rect b = bounds();
        // The grey panel is only the bottom kHeight points; any accessory bar above it draws
        // itself.
        const Rect panel{b.x(), b.maxY() - Keyboard::kHeight, b.width(), Keyboard::kHeight};
        cairo_set_source_rgb(cr, 209 / 255.0, 213 / 255.0, 219 / 255.0);
        cairo_rectangle(cr, panel.x(), panel.y(), panel.width(), panel.height());
        cairo_fill(cr);
        TextStyle label;
        label.alignment = TextAlignment::Center;
        label.numberOfLines = 1;
        const auto letterFont = Font::systemFontOfSize(22);
        const auto wordFont = Font::systemFontOfSize(15);
        const Color ink = Color::black();
        for (const Key& key : keyboardKeys(b.width(), b.height())) {
            // Letter and space keys are white, the others grey.
            const bool plain = key.kind == Key::Kind::Letter || key.kind == Key::Kind::Space;
            // Each key is lifted by a thin shadow below it.
            roundedRectPath(cr, key.frame.offsetBy(0, 1), 5);
            cairo_set_source_rgb(cr, 136 / 255.0, 138 / 255.0, 142 / 255.0);
            cairo_fill(cr);
            roundedRectPath(cr, key.frame, 5);
            if (plain)
                cairo_set_source_rgb(cr, 1, 1, 1);
            else
                cairo_set_source_rgb(cr, 172 / 255.0, 179 / 255.0, 188 / 255.0);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            // Shift and delete draw a shape instead of their name.
            if (key.kind == Key::Kind::Shift) {
                drawShiftArrow(cr, key.frame);
                continue;
            }
            if (key.kind == Key::Kind::Delete) {
                drawDeleteMark(cr, key.frame);
                continue;
            }
            label.font = key.kind == Key::Kind::Letter ? letterFont : wordFont;
            const double h = label.font->lineHeight();
            // The label box is one line high, centred on the key's middle.
            plaintext::draw(cr, key.name, {key.frame.x(), key.frame.midY() - h / 2, key.frame.width(), h}, label, ink);
        }
    }

    // Touches are taken here so they do not pass through, but only the end of a touch acts, so a
    // tap types once, when lifted.
    void touchesBegan(const TouchSet&) override {}
    void touchesMoved(const TouchSet&) override {}
    void touchesCancelled(const TouchSet&) override {}
    void touchesEnded(const TouchSet& touches) override
    {
        Touch* touch = touches.anyObject();
        if (!showsKeys || !touch)
            return;
        const Point p = touch->locationInView(this);
        // The first key containing the point acts; a point in a gap between keys does nothing.
        for (const Key& key : keyboardKeys(bounds().width(), bounds().height())) {
            if (!key.frame.contains(p))
                continue;
            switch (key.kind) {
            case Key::Kind::Letter: Keyboard::shared().type(key.name); break;
            case Key::Kind::Space: Keyboard::shared().type(" "); break;
            case Key::Kind::Delete: Keyboard::shared().deleteBackward(); break;
            case Key::Kind::Return: Keyboard::shared().pressReturn(); break;
            default: break;
            }
            return;
        }
    }

protected:
    KeyboardHostView() : View({}) {}
};

// Written into the notices' userInfo and read back by rectFrom.
Json rectJson(const Rect& r)
{
    return Json{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// Where `view` is drawn now, in window coordinates; none when it is not shown in `window`.
std::optional<Rect> drawnPlace(const View& view, const View& window)
{
    // A view in another window, or in none, is not drawn here.
    if (view.window().get() != &window)
        return std::nullopt;
    // A hidden or almost transparent (alpha at most 0.01) view or ancestor hides it.
    for (const View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->presentationAlpha() <= 0.01)
            return std::nullopt;
    // Presentation values place a view mid-animation where it is drawn, not at its target.
    const Point centre = view.presentationCenter();
    const Rect drawn = view.presentationBounds();
    const Rect place{centre.x - drawn.width() / 2, centre.y - drawn.height() / 2, drawn.width(), drawn.height()};
    auto parent = view.superview();
    // The centre is in the parent's coordinates; a view without a parent is taken as already in
    // window coordinates.
    return parent ? parent->convertRectToView(place, nullptr) : place;
}

Rect rectFrom(const Json& j)
{
    if (!j.is_object())
        return {};
    // A missing or non-numeric field reads as 0.
    auto num = [&](const char* key) { return j.contains(key) && j[key].is_number() ? j[key].get<double>() : 0.0; };
    return {num("x"), num("y"), num("width"), num("height")};
}
}  // namespace

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    // The reset hook is registered once, on the first call, by initialising this static.
    static const bool resets = [] {
        pf::ProcessState::onReset("Keyboard", [] { keyboard.reset(); });
        return true;
    }();
    (void)resets;
    return keyboard;
}

std::shared_ptr<View> Keyboard::hostView() const
{
    return host_;
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end)
{
    // Duration and curve are fixed: every step animates for kAnimationDuration with ease-in-out.
    Json info{{"frameBegin", rectJson(begin)},
              {"frameEnd", rectJson(end)},
              {"animationDuration", kAnimationDuration},
              {"animationCurve", static_cast<int>(AnimationCurve::EaseInOut)}};
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

void Keyboard::firstResponderChanged()
{
    auto responder = Responder::currentFirstResponder();
    bool wants = responder && responder->needsKeyboard();
    Rect screen = screenBounds();
    if (wants) {
        auto input = responder->inputView();
        auto accessory = responder->inputAccessoryView();
        // The input view's own height, or kHeight when there is none or its height is not
        // positive.
        double h = input ? input->frame().height() : kHeight;
        if (h <= 0)
            h = kHeight;
        double accessoryH = accessory ? accessory->frame().height() : 0;
        // Example: screen height 812, no input view, 44-point accessory: end is y 552, height 260.
        Rect end{0, screen.height() - h - accessoryH, screen.width(), h + accessoryH};
        // Shown already at this frame with this input view: nothing is rebuilt or posted.
        if (visible_ && end == frame_ && input == shownInputView_)
            return;
        // A hidden keyboard starts just below the screen at its end height, so it slides up.
        Rect begin = visible_ ? frame_ : Rect{0, screen.height(), screen.width(), end.height()};
        bool wasVisible = visible_;
        visible_ = true;
        frame_ = end;
        if (!host_)
            host_ = KeyboardHostView::create();
        std::static_pointer_cast<KeyboardHostView>(host_)->showsKeys = !input;
        // Showing again ends any capture of touches left from a slide away.
        std::static_pointer_cast<KeyboardHostView>(host_)->slidingAwayFrom.clear();
        host_->setNeedsDisplay();
        // The previous accessory and input view leave before the current ones are added.
        for (auto s : host_->subviews())
            s->removeFromSuperview();
        shownInputView_ = input;
        if (accessory) {
            accessory->setFrame({0, 0, end.width(), accessoryH});
            host_->addSubview(accessory);
        }
        if (input) {
            input->setFrame({0, accessoryH, end.width(), h});
            host_->addSubview(input);
        }
        if (auto window = Window::keyWindow()) {
            window->addSubview(host_);
            // On a first show the host is placed below the screen without animation, so the
            // animation starts there; an already visible host moves from where it is.
            if (!wasVisible)
                Animation::performWithoutAnimation([&] { host_->setFrame(begin); });
            Animation::animateWithDuration(kAnimationDuration, [this, end] { host_->setFrame(end); });
        }
        post(kKeyboardWillShowNotification, begin, end);
        // The did-notice follows after the animation's duration.
        didTimer_ = Timer::scheduled(kAnimationDuration, false, [begin, end] {
            Keyboard::shared().post(kKeyboardDidShowNotification, begin, end);
        });
        return;
    }
    // Nothing wanted and nothing shown: no notices.
    if (!visible_)
        return;
    Rect begin = frame_;
    Rect end{0, screen.height(), screen.width(), begin.height()};
    visible_ = false;
    shownInputView_.reset();
    if (host_) {
        auto host = std::static_pointer_cast<KeyboardHostView>(host_);
        // Taken before the notice below, on which the riders move.
        if (auto window = host->superview()) {
            host->slidingAwayFrom.clear();
            if (auto place = drawnPlace(*host, *window))
                host->slidingAwayFrom.push_back(*place);
            std::erase_if(riders_, [](const std::weak_ptr<View>& rider) { return rider.expired(); });
            for (const auto& rider : riders_)
                if (auto view = rider.lock())
                    if (auto place = drawnPlace(*view, *window))
                        host->slidingAwayFrom.push_back(*place);
        }
        // Numbers this slide so its completion can tell whether a later slide began.
        const auto slide = ++host->slides;
        // The completion removes the host only if the keyboard is still hidden and no later slide
        // has begun.
        Animation::animateWithDuration(kAnimationDuration, [host, end] { host->setFrame(end); },
                                       [host, slide](bool) {
                                           // A later show or slide owns the panel now.
                                           if (Keyboard::shared().visible_ || host->slides != slide)
                                               return;
                                           host->slidingAwayFrom.clear();
                                           host->removeFromSuperview();
                                       });
    }
    post(kKeyboardWillHideNotification, begin, end);
    didTimer_ = Timer::scheduled(kAnimationDuration, false, [begin, end] {
        Keyboard::shared().post(kKeyboardDidHideNotification, begin, end);
    });
}

// Expired riders are pruned on each add; views are held weakly, so a rider that goes away drops
// out.
void Keyboard::addRider(const std::shared_ptr<View>& view)
{
    std::erase_if(riders_, [](const std::weak_ptr<View>& rider) { return rider.expired(); });
    riders_.push_back(view);
}

// Posts no notices; dropping the host means the next show builds a new one.
void Keyboard::reset()
{
    riders_.clear();
    visible_ = false;
    frame_ = {};
    didTimer_.reset();
    shownInputView_.reset();
    if (host_) {
        for (auto s : host_->subviews())
            s->removeFromSuperview();
        host_->removeFromSuperview();
    }
    host_.reset();
}

void Keyboard::type(const std::string& text)
{
    // With no first responder the text goes nowhere.
    runGuarded("typing", [&] {
        if (auto r = Responder::currentFirstResponder())
            r->insertText(text);
    });
}

void Keyboard::deleteBackward()
{
    runGuarded("the delete key", [] {
        if (auto r = Responder::currentFirstResponder())
            r->deleteBackward();
    });
}

void Keyboard::pressReturn()
{
    runGuarded("the return key", [] {
        auto r = Responder::currentFirstResponder();
        // A responder that does not handle return gets a newline instead.
        if (r && !r->returnKeyPressed())
            r->insertText("\n");
    });
}

Rect Keyboard::keyFrame(const std::string& name) const
{
    // The keys are laid out in frame_, so with an accessory they sit below it; frames are offset
    // into screen points.
    for (const Key& key : keyboardKeys(frame_.width(), frame_.height()))
        if (key.name == name)
            return key.frame.offsetBy(frame_.x(), frame_.y());
    return {};
}

Rect Keyboard::frameBegin(const Notification& n)
{
    // A notice without the key, or whose userInfo is not an object, gives an empty rect.
    return n.userInfo.is_object() && n.userInfo.contains("frameBegin") ? rectFrom(n.userInfo["frameBegin"]) : Rect{};
}

Rect Keyboard::frameEnd(const Notification& n)
{
    return n.userInfo.is_object() && n.userInfo.contains("frameEnd") ? rectFrom(n.userInfo["frameEnd"]) : Rect{};
}

double Keyboard::animationDuration(const Notification& n)
{
    if (n.userInfo.is_object() && n.userInfo.contains("animationDuration") && n.userInfo["animationDuration"].is_number())
        return n.userInfo["animationDuration"].get<double>();
    return 0;
}

int Keyboard::animationCurve(const Notification& n)
{
    if (n.userInfo.is_object() && n.userInfo.contains("animationCurve") && n.userInfo["animationCurve"].is_number())
        return n.userInfo["animationCurve"].get<int>();
    return 0;
}

}  // namespace pf
