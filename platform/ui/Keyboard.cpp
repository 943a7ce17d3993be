#include "platform/ui/Keyboard.h"
#include "platform/foundation/ProcessState.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cairo.h>

namespace pf {

namespace {
// The panel itself: grey keys unless an input view takes its place.
class KeyboardHostView : public View {
public:
    static std::shared_ptr<KeyboardHostView> create() { return std::shared_ptr<KeyboardHostView>(new KeyboardHostView()); }
    void draw(cairo_t* cr, const Rect& rect) override
    {
        if (!subviews().empty())
            return;
        Rect b = bounds();
        cairo_set_source_rgb(cr, 0.82, 0.84, 0.86);
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        double keyW = (b.width() - 11 * 6) / 10, keyH = 38;
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 10; ++i) {
                cairo_rectangle(cr, 6 + i * (keyW + 6), 10 + row * (keyH + 14), keyW, keyH);
            }
        cairo_fill(cr);
    }

protected:
    KeyboardHostView() : View({}) {}
};

Json rectJson(const Rect& r)
{
    return Json{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

Rect rectFrom(const Json& j)
{
    if (!j.is_object())
        return {};
    auto num = [&](const char* key) { return j.contains(key) && j[key].is_number() ? j[key].get<double>() : 0.0; };
    return {num("x"), num("y"), num("width"), num("height")};
}
}  // namespace

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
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
        double h = input ? input->frame().height() : kHeight;
        if (h <= 0)
            h = kHeight;
        double accessoryH = accessory ? accessory->frame().height() : 0;
        Rect end{0, screen.height() - h - accessoryH, screen.width(), h + accessoryH};
        if (visible_ && end == frame_ && input == shownInputView_)
            return;
        Rect begin = visible_ ? frame_ : Rect{0, screen.height(), screen.width(), end.height()};
        bool wasVisible = visible_;
        visible_ = true;
        frame_ = end;
        if (!host_)
            host_ = KeyboardHostView::create();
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
            if (!wasVisible)
                Animation::performWithoutAnimation([&] { host_->setFrame(begin); });
            Animation::animateWithDuration(kAnimationDuration, [this, end] { host_->setFrame(end); });
        }
        post(kKeyboardWillShowNotification, begin, end);
        didTimer_ = Timer::scheduled(kAnimationDuration, false, [begin, end] {
            Keyboard::shared().post(kKeyboardDidShowNotification, begin, end);
        });
        return;
    }
    if (!visible_)
        return;
    Rect begin = frame_;
    Rect end{0, screen.height(), screen.width(), begin.height()};
    visible_ = false;
    shownInputView_.reset();
    if (host_) {
        auto host = host_;
        Animation::animateWithDuration(kAnimationDuration, [host, end] { host->setFrame(end); },
                                       [host](bool) {
                                           if (!Keyboard::shared().visible_)
                                               host->removeFromSuperview();
                                       });
    }
    post(kKeyboardWillHideNotification, begin, end);
    didTimer_ = Timer::scheduled(kAnimationDuration, false, [begin, end] {
        Keyboard::shared().post(kKeyboardDidHideNotification, begin, end);
    });
}

void Keyboard::reset()
{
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
    if (auto r = Responder::currentFirstResponder())
        r->insertText(text);
}

void Keyboard::deleteBackward()
{
    if (auto r = Responder::currentFirstResponder())
        r->deleteBackward();
}

void Keyboard::pressReturn()
{
    auto r = Responder::currentFirstResponder();
    if (r && !r->returnKeyPressed())
        r->insertText("\n");
}

Rect Keyboard::frameBegin(const Notification& n)
{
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
