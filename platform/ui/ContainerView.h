#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace pf {

// The root view of a container controller (navigation, tab bar): whenever it is laid out it
// lets its controller lay out the bars and the child screen's view. The callback holds the
// controller weakly, so the view never keeps it alive.
class ContainerView : public View {
public:
    static std::shared_ptr<ContainerView> create(std::function<void()> layout);
    void layoutSubviews() override;

protected:
    using View::View;

private:
    std::function<void()> layout_;
};

}  // namespace pf
