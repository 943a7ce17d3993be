#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "channels/QNPindaoKindViewDelegate.h"
#include "platform/ui/ViewController.h"

class Pindao;
class QNPindaoKindView;

// The channel square's first page when channel kinds are on: the kinds on the left, the
// selected kind's channels on the right, ten a page.
class ShequPindaoKindVC : public pf::ViewController, public QNPindaoKindViewDelegate {
public:
    static std::shared_ptr<ShequPindaoKindVC> create();

    std::weak_ptr<QNPindaoKindView> pkView;
    std::vector<std::shared_ptr<Pindao>> pindaoKinds;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void requestPindaoKinds();
    void requestPindaoListwithClassid(const std::string& classId, std::int64_t index);
    // Opens the channel's home page.
    void intoUserPage(const std::string& pindaoId);

    // QNPindaoKindViewDelegate
    void pindaoKindViewClassIdIndex(QNPindaoKindView& view, const std::string& classId, std::int64_t index) override;
    void pindaoKindViewDidSelectedPindao(QNPindaoKindView& view, const std::shared_ptr<Pindao>& pindao) override;

protected:
    ShequPindaoKindVC() = default;
};
