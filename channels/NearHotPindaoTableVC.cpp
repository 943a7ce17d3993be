/*
 * Builds the list of hot channels near the user on top of the channel-square list. It points the
 * list at the nearby endpoint and swaps in a row cell that carries a place icon. Each row's
 * content line becomes the distance followed by the place. channelFromItem stores the place in its
 * printed form, so contentLine writes it unchanged.
 */
#include "channels/NearHotPindaoTableVC.h"

#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/VelmoUtil.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<NearHotPindaoTableCell> NearHotPindaoTableCell::create(const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<NearHotPindaoTableCell>(new NearHotPindaoTableCell(reuseIdentifier));
    cell->initSubviews();
    // This frame is only a starting point: layoutSubviews moves the icon onto the content's row on
    // every layout.
    cell->addrIco = pf::ImageView::create(pf::Image::named("定位_附近的人.png"));
    cell->addrIco->setFrame({87, 64, 10, 10});
    cell->addSubview(cell->addrIco);
    return cell;
}

void NearHotPindaoTableCell::layoutSubviews()
{
    QNFocusTableCell::layoutSubviews();
    // After the base layout, the content keeps its y, width and height but starts at x 99, leaving
    // x 87 to 97 for the 10-wide icon on the content's top edge.
    pf::Rect frame = content->frame();
    frame.origin.x = 99;
    content->setFrame(frame);
    addrIco->setFrame({87, frame.origin.y, 10, 12});
}

std::shared_ptr<NearHotPindaoTableVC> NearHotPindaoTableVC::create()
{
    return std::shared_ptr<NearHotPindaoTableVC>(new NearHotPindaoTableVC());
}

std::string NearHotPindaoTableVC::path() const { return ApiUrl::nearPindaoUrlStr(); }

pf::Color NearHotPindaoTableVC::backgroundColor() const { return pf::Color::rgb255(243, 245, 246); }

std::shared_ptr<QNFocusTableCell> NearHotPindaoTableVC::makeCell() const
{
    return NearHotPindaoTableCell::create(cellIdentifier());
}

pf::AttributedString NearHotPindaoTableVC::contentLine(const Pindao& pindao, const std::shared_ptr<pf::Font>& font,
                                                      const pf::Color& color)
{
    // The distance arrives as text, and a missing one counts as "0". It becomes a whole number
    // before getFriendlyDistance formats it.
    const std::string distance =
        VelmoUtil::getFriendlyDistance(pf::Json(pf::json::intValue(pf::Json(pindao.distance.value_or("0")))));
    pf::TextAttributes attributes;
    attributes.font = font;
    attributes.color = color;
    pf::AttributedString line(distance + "  " + pindao.addr.value_or("(null)"), attributes);
    // The range counts UTF-16 units from 0, so only the distance takes the darker colour; for
    // "1km" that is units 0 to 3, and the two spaces and the place keep the cell's colour.
    line.setColor(pf::Color::rgb255(50, 55, 62), {0, pf::utf16::length(distance)});
    return line;
}

std::shared_ptr<Pindao> NearHotPindaoTableVC::channelFromItem(const pf::Json& item) const
{
    auto pindao = ShequPindaoTableVC::channelFromItem(item);
    // The place line prints the place as it came, a missing or null one too, and this list
    // reads the place nowhere else: the record keeps that printed form.
    if (pindao)
        pindao->addr = pf::json::describe(item, "addr");
    return pindao;
}

void NearHotPindaoTableVC::fillRow(QNFocusTableCell& cell, const Pindao& pindao) const
{
    cell.listLayout = nullptr;
    cell.content->setAttributedText(contentLine(pindao, cell.content->font(), cell.content->textColor()));
}
