// A web page module for the loader's tests: its engine shows nothing and says it is native, so
// a test can tell its pages from the headless engine's. It needs nothing of the program.
#include "app/desktop/WebPageModule.h"
#include "platform/web/WebEngine.h"

namespace {

class StandInEngine : public pf::WebEngine {
public:
    void load(const std::string& url) override { url_ = url; }
    void reload() override {}
    void stopLoading() override {}
    bool canGoBack() const override { return false; }
    void goBack() override {}
    bool isLoading() const override { return false; }
    std::string currentUrl() const override { return url_; }
    std::string title() const override { return {}; }
    std::string text() const override { return {}; }
    void evaluateScript(const std::string&, pf::WebScriptCompletion) override {}
    void pageNavigates(const std::string&, pf::WebNavigationType, bool) override {}
    bool isNative() const override { return true; }

private:
    std::string url_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WebPageModuleApi* community_web_page_module()
{
    static const WebPageModuleApi api{
        +[]() -> void* { return nullptr; },
        +[] {},
        +[](cairo_surface_t*) {},
        +[] {},
        +[](double, double, double, double) {},
        +[](pf::WebEngine&, double, double) { return false; },
        +[]() -> std::shared_ptr<pf::WebEngine> { return std::make_shared<StandInEngine>(); },
        +[] {},
    };
    return &api;
}
