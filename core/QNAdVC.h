/*
 * Declares the advert screen and the delegate it reports to; every delegate method has an empty
 * default, so a delegate overrides only the events it handles.
 */
#pragma once

#include <memory>
#include <string>

#include "core/QNAdView.h"
#include "platform/ui/ViewController.h"

class QNAdVC;

class QNAdVCDelegate {
public:
    virtual ~QNAdVCDelegate() = default;
    virtual void adVCIgnore(QNAdVC& adVC) {}
    virtual void adVCClickedAd(QNAdVC& adVC) {}
    virtual void adVCOpenedWithBack(QNAdVC& adVC) {}
};

// The launch advert's screen.
class QNAdVC : public pf::ViewController, public QNAdViewDelegate {
public:
    static std::shared_ptr<QNAdVC> create();

    // Held weakly; an event that comes after the delegate is gone is dropped.
    std::weak_ptr<QNAdVCDelegate> delegate;
    std::string imageID;
    // Only while true does the screen's reappearance report adVCOpenedWithBack.
    bool isOpenedAd = false;
    std::shared_ptr<QNAdView> adView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return pf::InterfaceOrientationMask::Portrait; }

    // QNAdViewDelegate
    void adViewIgnore(QNAdView& view) override;
    void adViewClickedAd(QNAdView& view) override;

protected:
    // Protected so that instances are made through create, as shared pointers.
    QNAdVC() = default;
};
