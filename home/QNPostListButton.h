#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

// A count of a topic row (reads, likes, replies): picture and number at the right edge, the
// picture 5 points left of its usual place, and no number at all for nothing or "0".
class QNPostListButton : public pf::Button {
public:
    static std::shared_ptr<QNPostListButton> create(const pf::Rect& frame = {});

    // An empty title or "0" shows as the empty title.
    void setTitle(const std::string& title, unsigned state);
    // The width of the current title in the title's font on one line, at most 100.
    double buttonTitleWidth();

protected:
    explicit QNPostListButton(const pf::Rect& frame);
};
