/*
 * A table row view that makes its text labels, image view, accessory glyph and grey selected
 * background lazily, the first time each is asked for, and places them by the cell style in
 * layoutSubviews. A table hands the cell its separator settings through attachToTable. Once a
 * table is set, touches go to that table's cellTouchBegan and cellTouchEnded; without one they
 * fall through to View's default handling. Selection and highlight both end in updateBackgrounds,
 * which shows the selected background while either is on and the selection style is not None.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollViewItems.h"
#include "platform/ui/TableView.h"

#include <cairo.h>

#include <algorithm>

namespace pf {

namespace {

// Left and right inset for the text, the image and the accessory; it is also the separator's left
// inset when neither the cell nor its table gives one.
constexpr double kMargin = 15;
// Space kept between the right edge of the content view and the accessory on its right.
constexpr double kAccessoryGap = 10;
const Color kSelectedGray = Color::rgb255(217, 217, 217);
const Color kDetailGray = Color::rgb255(142, 142, 147);
const Color kValue2Blue = Color::rgb255(0, 122, 255);

// The standard accessories: a grey chevron, or a check mark in the tint colour.
class AccessoryGlyph : public View {
public:
    // The glyph takes no touches, so a tap on the chevron or check mark reaches the cell
    // underneath.
    static std::shared_ptr<AccessoryGlyph> create(TableViewCellAccessoryType type)
    {
        auto glyph = std::shared_ptr<AccessoryGlyph>(new AccessoryGlyph(type));
        glyph->setUserInteractionEnabled(false);
        return glyph;
    }
    TableViewCellAccessoryType type() const { return type_; }

    // The check mark runs from 55% of the height down to the bottom at 38% of the width, then up
    // to the top right corner; every other type draws a chevron whose point is at the middle of
    // the right edge. The 1-point inset keeps the 2-point round-capped stroke inside the rect.
    void draw(cairo_t* cr, const Rect& r) override
    {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            Color c = Color::defaultTheme();
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, r.x() + 1, r.y() + r.height() * 0.55);
            cairo_line_to(cr, r.x() + r.width() * 0.38, r.maxY() - 1);
            cairo_line_to(cr, r.maxX() - 1, r.y() + 1);
        } else {
            Color c = Color::rgb255(199, 199, 204);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, r.x() + 1, r.y() + 1);
            cairo_line_to(cr, r.maxX() - 1, r.midY());
            cairo_line_to(cr, r.x() + 1, r.maxY() - 1);
        }
        cairo_stroke(cr);
    }

private:
    // Check mark 14 by 11, chevron 8 by 13; layoutSubviews reads these bounds to place the
    // accessory.
    explicit AccessoryGlyph(TableViewCellAccessoryType type)
        : View(type == TableViewCellAccessoryType::Checkmark ? Rect{0, 0, 14, 11} : Rect{0, 0, 8, 13}),
          type_(type)
    {
    }
    TableViewCellAccessoryType type_;
};

}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, const std::string& reuseIdentifier)
{
    return std::shared_ptr<TableViewCell>(new TableViewCell(style, reuseIdentifier));
}

// Starts screen-wide and 44 high; the flexible width lets it follow the table's width.
TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : View({0, 0, kScreenWidth, 44}), style_(style), reuseIdentifier_(reuseIdentifier)
{
    setBackgroundColor(Color::white());
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<View> TableViewCell::contentView()
{
    return items::lazyContentView(*this, contentView_);
}

// The font depends on the style: Value2 is bold 12, blue and right-aligned, Subtitle is 16 and the
// others 17. Adding the label also creates the content view through contentView().
std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!textLabel_) {
        textLabel_ = Label::create();
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setFont(Font::boldSystemFontOfSize(12));
            textLabel_->setTextColor(kValue2Blue);
            textLabel_->setTextAlignment(TextAlignment::Right);
        } else {
            textLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 16 : 17));
        }
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// A Default cell has no detail label and returns null on every call, so callers must check. Value2
// falls to the default case: bold 12 in the label's own colour.
std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (style_ == TableViewCellStyle::Default)
        return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::create();
        switch (style_) {
        case TableViewCellStyle::Subtitle:
            detailTextLabel_->setFont(Font::systemFontOfSize(12));
            detailTextLabel_->setTextColor(kDetailGray);
            break;
        case TableViewCellStyle::Value1:
            detailTextLabel_->setFont(Font::systemFontOfSize(17));
            detailTextLabel_->setTextColor(kDetailGray);
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        default:
            detailTextLabel_->setFont(Font::boldSystemFontOfSize(12));
            break;
        }
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!imageView_) {
        imageView_ = ImageView::create();
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == accessoryType_)
        return;
    accessoryType_ = type;
    // Any old glyph is dropped first; a new one is made only when no custom accessory view is set.
    if (accessory_) {
        accessory_->removeFromSuperview();
        accessory_.reset();
    }
    if (type != TableViewCellAccessoryType::None && !accessoryView_) {
        // The detail buttons are drawn as the chevron: no screen shows them.
        accessory_ = AccessoryGlyph::create(type == TableViewCellAccessoryType::Checkmark
                                                ? TableViewCellAccessoryType::Checkmark
                                                : TableViewCellAccessoryType::DisclosureIndicator);
        addSubview(accessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& view)
{
    if (accessoryView_ == view)
        return;
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    // The glyph is kept but hidden while a custom view is set, and shows again when the view is
    // cleared to null.
    if (accessory_)
        accessory_->setHidden(view != nullptr);
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    selectionStyle_ = style;
    updateBackgrounds();
}

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& view)
{
    items::replaceBottomView(*this, backgroundView_, view);
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView()
{
    if (!selectedBackgroundView_) {
        selectedBackgroundView_ = View::create(bounds());
        selectedBackgroundView_->setBackgroundColor(kSelectedGray);
        selectedBackgroundView_->setUserInteractionEnabled(false);
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view)
{
    // The old view is removed only when a different one replaces it; updateBackgrounds then shows
    // or hides the new one.
    if (selectedBackgroundView_ && selectedBackgroundView_ != view)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    updateBackgrounds();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    updateBackgrounds();
}

// Labels and image stay highlighted while the cell is selected, even when the touch highlight
// ends.
void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    highlighted_ = highlighted;
    if (textLabel_)
        textLabel_->setHighlighted(highlighted || selected_);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(highlighted || selected_);
    if (imageView_)
        imageView_->setHighlighted(highlighted || selected_);
    updateBackgrounds();
}

void TableViewCell::updateBackgrounds()
{
    // Shown while touched or selected, unless the selection style is None.
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // The standard grey background is made only when first shown.
    items::showSelectedBackground(*this, show ? selectedBackgroundView() : selectedBackgroundView_, show,
                                  backgroundView_ != nullptr);
}

// Clears the touch highlight and the selection flag, and the background update in setSelected
// hides the selected background.
void TableViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
}

// The cell's own inset wins, then the attached table's, then 15 on the left.
EdgeInsets TableViewCell::separatorInset() const
{
    if (separatorInset_)
        return *separatorInset_;
    if (auto table = tableView())
        return table->separatorInset();
    return {0, kMargin, 0, 0};
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset)
{
    separatorInset_ = inset;
    setNeedsLayout();
}

// The separator is made on first need and afterwards only recoloured or hidden, so a cell later
// given a table without separators keeps it but hidden. It enters the view tree in layoutSubviews.
void TableViewCell::attachToTable(const std::shared_ptr<TableView>& table, bool showsSeparator,
                                  const Color& separatorColor)
{
    tableView_ = table;
    showsSeparator_ = showsSeparator;
    if (showsSeparator && !separator_) {
        separator_ = View::create();
        separator_->setUserInteractionEnabled(false);
    }
    if (separator_) {
        separator_->setBackgroundColor(separatorColor);
        separator_->setHidden(!showsSeparator);
    }
    setNeedsLayout();
}

// Example: width 375, height 44, chevron 8 by 13: the chevron goes at x 375 - 15 - 8 = 352, y
// 15.5, and the content view gets 352 - 10 = 342 of width.
void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    double w = b.width(), h = b.height();

    double contentWidth = w;
    View* accessory = accessoryView_ ? accessoryView_.get() : accessory_.get();
    if (accessory) {
        Size s = accessory->bounds().size;
        double x = w - kMargin - s.width;
        accessory->setFrame({x, (h - s.height) / 2, s.width, s.height});
        contentWidth = std::max(0.0, x - kAccessoryGap);
    }
    if (contentView_)
        contentView_->setFrame({0, 0, contentWidth, h});
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);

    // An image is clamped to the cell height, and the text starts one margin after it: a 29-wide
    // image gives textX 15 + 29 + 15 = 59. An image view with no image collapses to zero size.
    double textX = kMargin;
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image()->size();
        double iw = std::min(s.width, h), ih = std::min(s.height, h);
        imageView_->setFrame({kMargin, (h - ih) / 2, iw, ih});
        textX = kMargin + iw + kMargin;
    } else if (imageView_) {
        imageView_->setFrame({kMargin, 0, 0, 0});
    }
    // Measured inside the content view, whose width already leaves out the accessory: with
    // contentWidth 342 the text ends at 327.
    double textRight = contentWidth - kMargin;
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_)
            textLabel_->setFrame({textX, 0, std::max(0.0, textRight - textX), h});
        break;
    // Title and detail are stacked and centred together; an empty detail has height 0, so the
    // title centres alone. Example: h 44, title 20, detail 15 give top 4.5.
    case TableViewCellStyle::Subtitle: {
        double th = textLabel_ && textLabel_->font() ? textLabel_->font()->lineHeight() : 0;
        bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
        double dh = hasDetail && detailTextLabel_->font() ? detailTextLabel_->font()->lineHeight() : 0;
        double top = (h - th - dh) / 2;
        if (textLabel_)
            textLabel_->setFrame({textX, top, std::max(0.0, textRight - textX), th});
        if (detailTextLabel_)
            detailTextLabel_->setFrame({textX, top + th, std::max(0.0, textRight - textX), dh});
        break;
    }
    case TableViewCellStyle::Value1: {
        // The caption keeps its one-line width; the detail takes what is left, right-aligned,
        // and wraps there when it may have more lines (a long detail given the room first
        // squeezed a short caption to "…").
        const double room = std::max(0.0, textRight - textX);
        // Example: room 327 - 15 = 312 and a caption that fits in 80 put the detail at 15 + 80 + 8
        // = 103 with width 327 - 103 = 224. An empty caption gets no width and no 8-point gap.
        double tw = 0;
        if (textLabel_ && !textLabel_->text().empty())
            tw = std::min(textLabel_->sizeThatFits({room, h}).width, room);
        if (textLabel_)
            textLabel_->setFrame({textX, 0, tw, h});
        const double detailX = textX + tw + (tw > 0 ? 8 : 0);
        if (detailTextLabel_)
            detailTextLabel_->setFrame({detailX, 0, std::max(0.0, textRight - detailX), h});
        break;
    }
    // A fixed 67-wide title column at the margin, ignoring any image; the detail starts at 15 + 67
    // + 6 = 88.
    case TableViewCellStyle::Value2: {
        constexpr double kTitleWidth = 67;
        if (textLabel_)
            textLabel_->setFrame({kMargin, 0, kTitleWidth, h});
        double x = kMargin + kTitleWidth + 6;
        if (detailTextLabel_)
            detailTextLabel_->setFrame({x, 0, std::max(0.0, textRight - x), h});
        break;
    }
    }

    // A hairline one device pixel thick (1 / kScreenScale) along the bottom edge, narrowed by the
    // left and right insets.
    if (separator_) {
        EdgeInsets inset = separatorInset();
        double line = 1 / kScreenScale;
        separator_->setFrame({inset.left, h - line, std::max(0.0, w - inset.left - inset.right), line});
        // Kept above everything the screen adds to the cell.
        addSubview(separator_);
    }
}

// While attached, the table decides highlighting and selection; touchInside_ records whether the
// finger is still over the cell.
void TableViewCell::touchesBegan(const TouchSet& touches)
{
    auto table = tableView();
    if (!table) {
        View::touchesBegan(touches);
        return;
    }
    touchInside_ = true;
    table->cellTouchBegan(*this);
}

void TableViewCell::touchesMoved(const TouchSet& touches)
{
    auto table = tableView();
    Touch* touch = touches.anyObject();
    if (!table || !touch) {
        View::touchesMoved(touches);
        return;
    }
    // Updated on each move so that an end event without a touch can still report where the finger
    // was last.
    touchInside_ = bounds().contains(touch->locationInView(this));
}

void TableViewCell::touchesEnded(const TouchSet& touches)
{
    auto table = tableView();
    Touch* touch = touches.anyObject();
    if (!table) {
        View::touchesEnded(touches);
        return;
    }
    // Without a touch in the end event, the last inside state from touchesMoved is used.
    bool inside = touch ? bounds().contains(touch->locationInView(this)) : touchInside_;
    table->cellTouchEnded(*this, inside);
}

// Only the highlight is cleared; the table is not told.
void TableViewCell::touchesCancelled(const TouchSet& touches)
{
    if (!tableView()) {
        View::touchesCancelled(touches);
        return;
    }
    setHighlighted(false);
}

}  // namespace pf
