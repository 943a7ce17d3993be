#pragma once

#include <memory>

#include "channels/QNFocusTableCell.h"
#include "channels/ShequPindaoTableVC.h"
#include "platform/text/AttributedString.h"

namespace pf {
class ImageView;
}

// A nearby channel's row: the channel row with a place icon before the content line, which
// shows the distance and the place.
class NearHotPindaoTableCell : public QNFocusTableCell {
public:
    static std::shared_ptr<NearHotPindaoTableCell> create(const std::string& reuseIdentifier);

    std::shared_ptr<pf::ImageView> addrIco;

    void layoutSubviews() override;

protected:
    using QNFocusTableCell::QNFocusTableCell;
};

// The channel square's hot channels near the user, each with its distance and place.
class NearHotPindaoTableVC : public ShequPindaoTableVC {
public:
    static std::shared_ptr<NearHotPindaoTableVC> create();

    // "100m", "200m", "1km" ... before two spaces and the place; the distance in the title
    // colour. The place is written as the reply gave it: "(null)" for a channel without one.
    static pf::AttributedString contentLine(const Pindao& pindao, const std::shared_ptr<pf::Font>& font,
                                          const pf::Color& color);

protected:
    NearHotPindaoTableVC() = default;

    std::string path() const override;
    pf::Color backgroundColor() const override;
    std::string cellIdentifier() const override { return "NearHotPindaoTableCell"; }
    std::shared_ptr<QNFocusTableCell> makeCell() const override;
    double rowHeight() const override { return 90; }
    void fillRow(QNFocusTableCell& cell, const Pindao& pindao) const override;
    std::shared_ptr<Pindao> channelFromItem(const pf::Json& item) const override;
};
