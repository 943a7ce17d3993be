/*
 * Shows the signed-in user's profile read from the local SQLDataBase: avatar, user name, phone,
 * password and the card, with each row keyed as section × 10 + row. viewWillAppear rereads the
 * store and reloads the table, so values saved by the edit screens show on return. Selecting a row
 * either opens AvatarUpload's sheet or pushes the matching edit screen. MyProfileTableViewCell
 * carries both a value label and a round avatar, and shows one of them according to cellType,
 * which is set for each row before its layout is redone.
 */
#include "core/ScreenKeys.h"
#include "users/MyProfileTableViewController.h"

#include "core/ApiUrl.h"
#include "core/SQLDataBase.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "users/AvatarUpload.h"
#include "users/MyCardViewController.h"
#include "users/UserNavigation.h"

// MyProfileTableViewCell

std::shared_ptr<MyProfileTableViewCell> MyProfileTableViewCell::create(pf::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
{
    std::shared_ptr<MyProfileTableViewCell> cell(new MyProfileTableViewCell(style, reuseIdentifier));
    cell->build();
    return cell;
}

MyProfileTableViewCell::MyProfileTableViewCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

void MyProfileTableViewCell::build()
{
    setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto content = contentView();
    myLabel = pf::Label::create();
    myLabel->setTextColor(pf::Color::rgb255(51, 51, 51));
    myLabel->setFont(pf::Font::systemFontOfSize(16));
    content->addSubview(myLabel);
    myValLabel = pf::Label::create();
    myValLabel->setTextAlignment(pf::TextAlignment::Right);
    myValLabel->setFont(pf::Font::systemFontOfSize(19));
    myValLabel->setTextColor(pf::Color::rgb255(144, 144, 144));
    content->addSubview(myValLabel);
    myHeaderImage = pf::ImageView::create();
    myHeaderImage->setCornerRadius(30);
    myHeaderImage->setClipsToBounds(true);
    myHeaderImage->setBorderWidth(0.5);
    myHeaderImage->setBorderColor(pf::Color::rgb255(229, 229, 229));
    content->addSubview(myHeaderImage);
}

// Only requests a new layout. layoutSubviews reads cellType, so call this after setting cellType
// on a reused cell.
void MyProfileTableViewCell::initMyProfileCell()
{
    setNeedsLayout();
}

void MyProfileTableViewCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The label is 35 tall and starts 15 above the middle; in a 44-point row its y is 7.
    myLabel->setFrame({28, h / 2 - 15, 128, 35});
    const bool avatar = cellType == 1;
    myValLabel->setHidden(avatar);
    myHeaderImage->setHidden(!avatar);
    // Avatar row (83 tall): a 60-point circle at y 12, 129 points from the right edge, with the
    // caption moved 15 down, from 26.5 to 41.5.
    if (avatar) {
        myHeaderImage->setFrame({w - 129, 12, 60, 60});
        myLabel->setY(myLabel->frame().y() + 15);
    } else {
        // The value runs from x 166 and stops 33 points short of the right edge.
        myValLabel->setFrame({166, 0, w - 199, 42});
    }
}

// MyProfileTableViewController

std::shared_ptr<MyProfileTableViewController> MyProfileTableViewController::create()
{
    return std::shared_ptr<MyProfileTableViewController>(new MyProfileTableViewController());
}

MyProfileTableViewController::MyProfileTableViewController() : pf::TableViewController(pf::TableViewStyle::Grouped) {}

std::string MyProfileTableViewController::stored(const char* key) const
{
    // A missing key gives an empty string, so a row without stored data shows blank.
    auto found = userDic.find(key);
    return found == userDic.end() ? std::string() : found->second;
}

void MyProfileTableViewController::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    // The rows start below the navigation bar: under it the avatar row was half hidden.
    edgesForExtendedLayout = pf::RectEdge::None;
    tableView()->registerClass<MyProfileTableViewCell>("MyProfileTableViewCell");
}

void MyProfileTableViewController::viewWillAppear(bool animated)
{
    pf::TableViewController::viewWillAppear(animated);
    readStore();
    // What an edit screen saved shows at once on the way back.
    tableView()->reloadData();
}

void MyProfileTableViewController::readStore()
{
    // When the query returns nothing the map is emptied, so the rows show blank rather than old
    // values.
    userDic = SQLDataBase().query().value_or(std::map<std::string, std::string>{});
}

double MyProfileTableViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    // Only the avatar row, section 0 row 0, is 83 points tall.
    return indexPath.section == 0 && indexPath.row == 0 ? 83 : 44;
}

std::shared_ptr<pf::TableViewCell> MyProfileTableViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                      const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MyProfileTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier("MyProfileTableViewCell", indexPath));
    // Section and row combine into one key; for example, section 1 row 1 gives 11, the password
    // row. This works only while no section has ten or more rows.
    const int key = indexPath.section * 10 + indexPath.row;
    // Set on every call because cells are reused; only key 0 is the avatar row.
    cell->cellType = key == 0 ? 1 : 0;
    std::string caption, value;
    switch (key) {
    case 0:
        caption = "头像";
        cell->myHeaderImage->setImageWithURL(
            ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(stored("img_id"))), 120), pf::Image::named("nm.png"));
        // Kept so the upload callback can swap the picture without reloading the table.
        headerImage = cell->myHeaderImage;
        break;
    case 1:
        caption = "用户名";
        value = stored("user_name");
        break;
    case 10:
        caption = "手机号码";
        value = stored("phone");
        break;
    case 11:
        caption = "密码";
        // The password is never read; a fixed mask is shown in its place.
        value = "***********";
        break;
    case 20:
        caption = "我的名片";
        break;
    }
    cell->myLabel->setText(YTLocalizable::localized(caption));
    cell->myValLabel->setText(value);
    // Layout is redone after cellType and the texts are set.
    cell->initMyProfileCell();
    return cell;
}

void MyProfileTableViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    auto me = self<MyProfileTableViewController>();
    const int key = indexPath.section * 10 + indexPath.row;
    // Edit screens receive the table as a weak_ptr, which does not keep it alive.
    std::weak_ptr<pf::TableView> table = this->tableView();
    switch (key) {
    case 0:
        // Made once and reused. Its weakly bound callback rereads the store and shows the new
        // picture at size 160.
        if (!upload_)
            upload_ = AvatarUpload::create(me, pf::weakBind(me, [](MyProfileTableViewController& profile, std::int64_t imgId) {
                profile.readStore();
                if (profile.headerImage)
                    profile.headerImage->setImageWithURL(ApiUrl::getImageUrlStrFromID(imgId, 160),
                                                         pf::Image::named("nm.png"));
            }), false);
        upload_->showSheet();
        break;
    case 1:
        usernav::push("UpdateNameTableViewController",
                      {keys::userName(stored("user_name")), keys::mtableView(table)}, me);
        break;
    case 10:
        usernav::push("UpdatePhoneTableViewController",
                      {keys::phone(stored("phone")), keys::mtableView(table)}, me);
        break;
    case 11:
        usernav::push("UpdatePwdTableViewController", {}, me);
        break;
    case 20: {
        // The same back arrow as the edit screens, closing the editor its own way.
        auto card = Screens::make("MyCardViewController");
        // The back arrow is set only when the screen made is a MyCardViewController; it calls that
        // editor's back.
        if (auto editor = std::dynamic_pointer_cast<MyCardViewController>(card))
            card->navigationItem()->setLeftBarButtonItem(pf::BarButtonItem::createWithImage(
                pf::Image::named("返回箭头.png"), pf::BarButtonItemStyle::Bordered,
                pf::weakBind(editor, &MyCardViewController::back)));
        usernav::push(card, me, YTLocalizable::localized("我的名片"));
        break;
    }
    }
}
