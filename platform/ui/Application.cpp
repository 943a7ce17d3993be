/*
 * Keeps one Application for the process and sets it back to defaults on ProcessState's reset. The
 * reset also bumps a generation count, which InteractionPause checks before ending its pause.
 */
#include "platform/ui/Application.h"
#include "platform/foundation/ProcessState.h"

#include "platform/ui/Window.h"

namespace pf {

Application& Application::sharedApplication()
{
    static Application app;
    static const bool resets = [] {
        pf::ProcessState::onReset("Application", [] { app.reset(); });
        return true;
    }();
    (void)resets;
    return app;
}

std::shared_ptr<Window> Application::keyWindow() const
{
    return Window::keyWindow();
}

bool Application::canOpenURL(const std::string& url) const
{
    // Only asks for something before a colon: "tel:123" passes, while ":x" and "abc" do not.
    auto colon = url.find(':');
    return colon != std::string::npos && colon > 0;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    // The address is recorded even when the opener declines it; with no opener the answer is true.
    opened_.push_back(url);
    return urlOpener ? urlOpener(url) : true;
}

void Application::endIgnoringInteractionEvents()
{
    // Extra ends do nothing, so the count stays at zero or above.
    if (ignoring_ > 0)
        --ignoring_;
}

InteractionPause::InteractionPause() : generation_(Application::sharedApplication().generation_)
{
    Application::sharedApplication().beginIgnoringInteractionEvents();
}

InteractionPause::~InteractionPause()
{
    auto& app = Application::sharedApplication();
    if (app.generation_ == generation_)
        app.endIgnoringInteractionEvents();
}

void Application::reset()
{
    ignoring_ = 0;
    ++generation_;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    orientation_ = InterfaceOrientation::Portrait;
    badge_ = 0;
    opened_.clear();
    urlOpener = nullptr;
}

}  // namespace pf
