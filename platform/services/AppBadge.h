#pragma once

#include <functional>

#include "platform/services/ServiceRecorder.h"

namespace pf {

// The number on the application's icon. The desktop client shows it in the window title.
class AppBadge {
public:
    static AppBadge& shared();

    int number() const { return number_; }
    void setNumber(int number);
    // Called after every change (the desktop window).
    void setChangeHandler(std::function<void(int)> handler) { onChange_ = std::move(handler); }

    ServiceRecorder& recorder() { return recorder_; }
    void reset();

private:
    AppBadge() : recorder_("app-badge") {}
    ServiceRecorder recorder_;
    int number_ = 0;
    std::function<void(int)> onChange_;
};

}  // namespace pf
