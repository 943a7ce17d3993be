/*
 * Declares the two account edit cells and the delegate that the code row calls. The subviews are
 * public shared_ptrs, so the screens can fill them and read them. The tags mark each subview
 * inside its cell. Cells are made only through create(), since the constructors and addViews are
 * protected.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

class LineView;

// The rows of the account edit screens: an icon, a thin line and a field; and the code row of
// the phone edit.

class UpdatePwdTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "UpdatePwdTabelViewCell";
    // These tags apply within an UpdatePwdTableViewCell. In the other cell, 111 marks the field.
    static constexpr int kIconTag = 110;
    static constexpr int kLineTag = 111;
    static constexpr int kFieldTag = 112;

    static std::shared_ptr<UpdatePwdTableViewCell> create();

    std::shared_ptr<pf::ImageView> iconImageView;
    std::shared_ptr<LineView> lineView;
    std::shared_ptr<pf::TextField> textField;

    void initUpdatePwdCell(const std::string& picture, const std::string& placeholder, bool secure = false);
    void layoutSubviews() override;

protected:
    UpdatePwdTableViewCell();
    void addViews();
};

class UpdatePhoneDelegate {
public:
    virtual ~UpdatePhoneDelegate() = default;
    // Does nothing by default, so a delegate overrides it only if it wants the tap.
    virtual void getValidateCode() {}
};

class UpdateValidTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "UpdateValidTableViewCell";
    static constexpr int kFieldTag = 111;

    static std::shared_ptr<UpdateValidTableViewCell> create();

    std::shared_ptr<pf::TextField> textField;
    std::shared_ptr<pf::Button> validButton;
    // Weak, so the cell never keeps its delegate alive.
    std::weak_ptr<UpdatePhoneDelegate> delegate;

    void clickBtnValidateCode();
    void layoutSubviews() override;

protected:
    UpdateValidTableViewCell();
    void addViews();
};
