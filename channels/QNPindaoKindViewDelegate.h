#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Pindao;
class QNPindaoKindView;

// What the two-column kind view asks of its page: a page of one kind's channels, and what to
// do with a tapped channel. Both are optional (the defaults do nothing).
class QNPindaoKindViewDelegate {
public:
    virtual ~QNPindaoKindViewDelegate() = default;
    // The page of `classId`'s channels that starts at `index`.
    virtual void pindaoKindViewClassIdIndex(QNPindaoKindView& view, const std::string& classId, std::int64_t index) {}
    virtual void pindaoKindViewDidSelectedPindao(QNPindaoKindView& view, const std::shared_ptr<Pindao>& pindao) {}
};
