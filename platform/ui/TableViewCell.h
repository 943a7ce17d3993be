#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle {
    Default,   // picture, one text on the left
    Value1,    // picture, text on the left, grey detail on the right
    Value2,    // blue text on the left, detail beside it
    Subtitle,  // picture, text above a smaller grey detail
};
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

// A row of a table. Screens put their views into `contentView`, or use the standard text
// label, detail label and picture of the cell's style. Selecting or highlighting shows the
// selected background (a grey one unless the screen gives its own or the style is None).
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style = TableViewCellStyle::Default,
                                                 const std::string& reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle cellStyle() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // The table the cell is shown in (none while it waits for reuse or was never shown).
    std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }

    // Made on first use, like the labels and the picture.
    std::shared_ptr<View> contentView();
    // Made on first use, inside the content view.
    std::shared_ptr<Label> textLabel();
    // None for the default style, which has no detail.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view in place of the standard accessory.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(const std::shared_ptr<View>& view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    // Shown behind the content while the cell is selected or highlighted.
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);

    bool isSelected() const { return selected_; }
    bool isHighlighted() const { return highlighted_; }
    // Subclasses override these to restyle their own views; call the base.
    virtual void setSelected(bool selected, bool animated = false);
    virtual void setHighlighted(bool highlighted, bool animated = false);
    // Called when the cell is dequeued again; subclasses clear what the last row left.
    virtual void prepareForReuse();

    // Separator under the cell; unless set here, the table's inset applies.
    EdgeInsets separatorInset() const;
    void setSeparatorInset(const EdgeInsets& inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& margins) { layoutMargins_ = margins; }
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
    void setPreservesSuperviewLayoutMargins(bool value) { preservesSuperviewLayoutMargins_ = value; }

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

protected:
    TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier);

private:
    friend class TableView;
    void attachToTable(const std::shared_ptr<TableView>& table, bool showsSeparator, const Color& separatorColor);
    void updateBackgrounds();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::weak_ptr<TableView> tableView_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<View> accessoryView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> backgroundView_, selectedBackgroundView_;
    std::shared_ptr<View> separator_;
    bool showsSeparator_ = false;
    std::optional<EdgeInsets> separatorInset_;
    EdgeInsets layoutMargins_{8, 15, 8, 15};
    bool preservesSuperviewLayoutMargins_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool touchInside_ = false;
};

}  // namespace pf
