#pragma once

#include <memory>

#include "core/UpdateSoftware.h"
#include "platform/ui/TabBarController.h"

namespace pf {
class Button;
}

// The root of the interface: a tab bar controller whose tabs come from the settings document,
// with the raised centre button that starts a new topic. The first one made in the process
// also starts the client's background work (news poll, session, settings refresh, read-mark
// pruning, channel kinds).
class RootViewController : public pf::TabBarController,
                           public pf::TabBarControllerDelegate,
                           public UpdateSoftwareDelegate {
public:
    static std::shared_ptr<RootViewController> create();
    // The storyboard scene "RootViewController" of "Main".

    bool isGotoAd = false;
    std::shared_ptr<pf::Button> btn;
    int oldIndex = 0;
    bool isAutorotate = false;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void initSubviews();
    void addButtonWithImage(const pf::ImagePtr& image, const pf::ImagePtr& highlightImage, int numOfBtns, int index);
    void clickBtn();
    void requestPindaoKinds();
    void videoStartedFullscreen();
    void videoFinishedFullscreen();

    bool shouldAutorotate() const override { return isAutorotate; }
    unsigned supportedInterfaceOrientations() const override;

    // pf::TabBarControllerDelegate
    void didSelectViewController(pf::TabBarController& tab, pf::ViewController& vc) override;
    // UpdateSoftwareDelegate
    void updateSoftwareDidClickedUpdateBtn() override;

    // Whether the start tasks have run in this process.
    static bool startTasksDone();

protected:
    RootViewController() = default;

private:
    void runStartTasks();
};
