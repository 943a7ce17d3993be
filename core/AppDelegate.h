#pragma once

#include <memory>
#include <string>

#include "core/QNAdVC.h"
#include "platform/foundation/Json.h"

namespace pf {
class Window;
}
class RootViewController;

// The application's delegate: sets the language and the bars' look, starts the analytics
// services and the sharing kit, builds the window, makes sure a settings document is there
// (registering the device on a first start), and installs the launch advert or the tab frame.
class AppDelegate : public QNAdVCDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    static std::shared_ptr<AppDelegate> create();
    // The delegate of the running application (set by didFinishLaunchingWithOptions).
    static std::shared_ptr<AppDelegate> sharedDelegate();

    std::shared_ptr<pf::Window> window;
    std::shared_ptr<RootViewController> rootViewController;
    // As the platform gave them at launch: {"UIApplicationLaunchOptionsRemoteNotificationKey": payload}.
    pf::Json launchOptions;

    bool didFinishLaunchingWithOptions(const pf::Json& options);
    void startWindow();
    void toViewController();
    void toAdViewController();
    void toRootViewControllerWithIsGotoAd(bool isGotoAd);
    void delayJpuch(const pf::Json& options);
    void seePostbyPostId(const std::string& postId);
    void initializePlat();
    bool handleOpenURL(const std::string& url);
    bool openURL(const std::string& url, const std::string& sourceApplication, const pf::Json& annotation);

    void adVCTimerOver(QNAdVC& adVC);
    // QNAdVCDelegate
    void adVCIgnore(QNAdVC& adVC) override;
    void adVCClickedAd(QNAdVC& adVC) override;
    void adVCOpenedWithBack(QNAdVC& adVC) override;

protected:
    AppDelegate() = default;

private:
    bool launchTopicScheduled_ = false;
};
