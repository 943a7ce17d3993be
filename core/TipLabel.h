#pragma once

#include <memory>

#include "platform/ui/Label.h"

// The red count badge: hidden at 0, grows to the right as the count gets longer, caps at 99.
class TipLabel : public pf::Label {
public:
    static constexpr int kMaximum = 99;
    static constexpr double kSide = 14;

    static std::shared_ptr<TipLabel> create();

    int num() const { return num_; }
    void setNum(int num);

protected:
    TipLabel();

private:
    int num_ = 0;
};
