#pragma once

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"

namespace pf {

class Button;

// Pictures from the network for a button, one per state and kind (picture or background).
// The placeholder shows at once; the picture replaces it when it arrives (before the call
// returns when it is cached in memory or on disk). A later request for the same button, state
// and kind, a cancel, or the button going away drops the earlier request's reply, so a reused
// cell's button never shows the previous row's picture. Main run loop only; the button must be
// held by a shared pointer (made by Button::create). An empty address only sets the placeholder.
void setImageWithURL(Button& button, const std::string& url, unsigned state, const ImagePtr& placeholder = nullptr,
                     ImageLoadCompletion completion = nullptr);
void setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state,
                               const ImagePtr& placeholder = nullptr, ImageLoadCompletion completion = nullptr);
// Drops every picture request of the button, for all states and both kinds.
void cancelImageLoads(Button& button);

}  // namespace pf
