#pragma once

#include <memory>
#include <string>

#include "reading/QNCoreTextView.h"

namespace pf {
class ImageView;
}

// Passes the taps of a content view (pictures, links, phone numbers) on to the delegate of the
// view that shows it, as calls naming that view. The topic header and a reply row answer the
// same five calls under their own names, so this one relay carries them for both, together with
// the owner's own taps (avatar, like, menu) through `tell`.
//
// `Owner` derives from this and has a public `std::weak_ptr<Delegate> delegate`.
template <class Owner, class Delegate>
class QNCoreTextRelay : public QNCoreTextViewDelegate {
public:
    // The delegate's methods that answer the content view's five calls.
    struct Calls {
        void (Delegate::*shouldRefresh)(Owner&);
        void (Delegate::*clickedImageView)(Owner&, const std::shared_ptr<pf::ImageView>&, const std::string&);
        void (Delegate::*touchBeginRun)(Owner&, const QNRichTextRunPtr&);
        void (Delegate::*touchEndRun)(Owner&, const QNRichTextRunPtr&);
        void (Delegate::*touchCanceledRun)(Owner&, const QNRichTextRunPtr&);
    };

    explicit QNCoreTextRelay(const Calls& calls) : calls_(calls) {}

    void coreTextViewShouldRefresh(QNCoreTextView&) override { tell(calls_.shouldRefresh); }
    void coreTextViewClickedImageView(QNCoreTextView&, const std::shared_ptr<pf::ImageView>& imageView,
                                      const std::string& imageID) override
    {
        tell(calls_.clickedImageView, imageView, imageID);
    }
    void coreTextViewTextTouchBeginRun(QNCoreTextView&, const QNRichTextRunPtr& run) override
    {
        tell(calls_.touchBeginRun, run);
    }
    void coreTextViewTextTouchEndRun(QNCoreTextView&, const QNRichTextRunPtr& run) override
    {
        tell(calls_.touchEndRun, run);
    }
    void coreTextViewTextTouchCanceledRun(QNCoreTextView&, const QNRichTextRunPtr& run) override
    {
        tell(calls_.touchCanceledRun, run);
    }

protected:
    // Sends one call to the delegate, if there is one, with the owner first.
    template <class Method, class... Args>
    void tell(Method method, const Args&... args)
    {
        auto& owner = static_cast<Owner&>(*this);
        if (auto d = owner.delegate.lock())
            ((*d).*method)(owner, args...);
    }

private:
    Calls calls_;
};
