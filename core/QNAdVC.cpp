/*
 * The advert screen builds its advert view on load and passes the view's skip and tap events, and
 * a return from the advert's target, on to its weakly held delegate.
 */
#include "core/QNAdVC.h"

std::shared_ptr<QNAdVC> QNAdVC::create()
{
    return std::shared_ptr<QNAdVC>(new QNAdVC());
}

void QNAdVC::viewDidLoad()
{
    adView = QNAdView::create(view()->bounds());
    adView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    adView->imageId = imageID;
    // The view holds this screen only weakly, so the advert view never keeps its own screen alive.
    adView->delegate = std::dynamic_pointer_cast<QNAdViewDelegate>(shared());
    view()->addSubview(adView);
}

void QNAdVC::viewWillAppear(bool animated)
{
    // Coming back from the advert's target.
    if (!isOpenedAd)
        return;
    if (auto d = delegate.lock())
        d->adVCOpenedWithBack(*this);
}

void QNAdVC::adViewIgnore(QNAdView&)
{
    if (auto d = delegate.lock())
        d->adVCIgnore(*this);
}

void QNAdVC::adViewClickedAd(QNAdView&)
{
    if (auto d = delegate.lock())
        d->adVCClickedAd(*this);
}
