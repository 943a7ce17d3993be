/*
 * A table row for one topic reply: avatar, name, floor and time, like and more buttons, and the
 * reply's content as a segment stack. create builds the subviews once, and updateUI fills them
 * from `reply` and must run again each time the row is reused. layoutSubviews places everything at
 * fixed offsets. The relay base sends content taps to the row's delegate under the row's own
 * method names, and the button taps go the same way through tell. heightFromReply gives the row
 * height, which matches the layout's 60-point content top plus 10.
 */
#include "reading/QNPostReplyCell.h"

#include "core/ApiUrl.h"
#include "core/TimeUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"

std::shared_ptr<QNPostReplyCell> QNPostReplyCell::create(const std::string& reuseIdentifier)
{
    // The button targets bind to the row weakly through weakBind, so the subviews are built here,
    // once the shared_ptr owns the row, rather than in the constructor.
    auto cell = std::shared_ptr<QNPostReplyCell>(new QNPostReplyCell(reuseIdentifier));
    cell->build();
    return cell;
}

QNPostReplyCell::QNPostReplyCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier),
      QNCoreTextRelay({&QNPostReplyCellDelegate::postReplyCellShouldRefresh,
                       &QNPostReplyCellDelegate::postReplyCellClickedImageView,
                       &QNPostReplyCellDelegate::postReplyCellTextTouchBeginRun,
                       &QNPostReplyCellDelegate::postReplyCellTextTouchEndRun,
                       &QNPostReplyCellDelegate::postReplyCellTextTouchCanceledRun})
{
}

void QNPostReplyCell::build()
{
    setClipsToBounds(true);
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto praise = pf::Button::create();
    praise->setImage(pf::Image::named("点赞_查看话题.png"), pf::ControlState::Normal);
    praise->setImage(pf::Image::named("点赞_查看话题_h.png"), pf::ControlState::Highlighted);
    praise->setImage(pf::Image::named("已赞_查看话题.png"), pf::ControlState::Selected);
    praise->setTitleColor(pf::Color::rgb255(152, 153, 154), pf::ControlState::Normal);
    praise->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    // Selected shows the liked image; updateUI sets that state from isPraised.
    praise->setSelected(false);
    // The bound reference is weak, so taps reach praiseTapped only while the row is alive.
    praise->addTarget(pf::weakBind(self<QNPostReplyCell>(), &QNPostReplyCell::praiseTapped), pf::ControlEvent::TouchUpInside);
    addSubview(praise);
    praiseBtn_ = praise;

    auto divider = pf::ImageView::create();
    divider->setBackgroundColor(pf::Color::rgb255(152, 153, 154));
    addSubview(divider);
    praiseLine_ = divider;

    auto more = pf::Button::create();
    more->addTarget(pf::weakBind(self<QNPostReplyCell>(), &QNPostReplyCell::managerTapped), pf::ControlEvent::TouchUpInside);
    addSubview(more);
    repleyManager_ = more;

    auto headFrame = pf::ImageView::create();
    headFrame->setImage(pf::Image::named("head_bg.png"));
    addSubview(headFrame);
    txViewBg_ = headFrame;
    auto head = pf::Button::create();
    // A radius of 20 on the 40-point button makes the avatar round; the 44-point frame image
    // behind it reaches 2 points past it on each side.
    head->setCornerRadius(20);
    head->setClipsToBounds(true);
    head->addTarget(pf::weakBind(self<QNPostReplyCell>(), &QNPostReplyCell::headTapped), pf::ControlEvent::TouchUpInside);
    addSubview(head);
    txView_ = head;

    auto name = pf::Label::create();
    name->setFont(pf::Font::fontWithName("HelveticaNeue-Bold", 14));
    name->setTextColor(pf::Color::rgb255(54, 104, 178));
    addSubview(name);
    nameLabel_ = name;
    auto time = pf::Label::create();
    time->setFont(pf::Font::systemFontOfSize(11));
    time->setTextColor(pf::Color::rgb255(152, 153, 154));
    addSubview(time);
    timeLabel_ = time;

    auto content = QNCoreTextView::create();
    content->setBackgroundColor(pf::Color::white());
    // The row is the stack's delegate, so content taps pass through the relay base to the row's
    // delegate.
    content->setDelegate(self<QNCoreTextViewDelegate>());
    addSubview(content);
    contentTextView_ = content;

    for (auto* slot : {&topLine_, &bottomLine_}) {
        auto line = pf::ImageView::create();
        line->setBackgroundColor(pf::Color::lightGray());
        addSubview(line);
        *slot = line;
    }
}

void QNPostReplyCell::updateUI()
{
    // With no reply, the row keeps whatever it showed before.
    if (!reply)
        return;
    auto praise = praiseBtn();
    praise->setTitle(std::to_string(reply->praiseNumber), pf::ControlState::Normal);
    // Moves the thumb 3 points left, away from the count.
    praise->setImageEdgeInsets({0, -3, 0, 0});
    praise->setSelected(reply->isPraised);
    auto more = repleyManager();
    more->setImage(pf::Image::named("更多操作_评论_查看话题.png"), pf::ControlState::Normal);
    more->setImage(pf::Image::named("更多操作_评论_查看话题_h.png"), pf::ControlState::Highlighted);
    // nm.png is shown until the avatar loads.
    pf::setBackgroundImageWithURL(*txView(), ApiUrl::getImageUrlStrFromID(reply->userImageID, 60), pf::ControlState::Normal,
                                  pf::Image::named("nm.png"));
    nameLabel()->setText(reply->userName.value_or(""));
    // Layer 5 gives "5", then the localized floor word, two spaces and the friendly time.
    timeLabel()->setText(std::to_string(reply->layerNumber) + YTLocalizable::localized("楼") + "  " +
                         TimeUtil::getFriendlyTime(pf::Json(reply->createTime)));
    // A reused row must not keep a segment view of the reply it showed before.
    contentTextView()->setRegularMatchArray(reply->regularMatchArray);
    setNeedsLayout();
}

double QNPostReplyCell::heightFromReply(const QNReply& reply)
{
    // The 70 covers the 60 points above the content and 10 below it, so a reply with no segments
    // gives 70.
    return QNCoreTextView::heightFromRegularMatchArray(reply.regularMatchArray) + 70;
}

void QNPostReplyCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    // From the right edge: the more button is 34 wide at W-34, the divider sits at W-35, and the
    // like button is 56 wide from W-90, ending at W-34.
    praiseBtn()->setFrame({W - 90, 0, 56, 45});
    if (auto divider = praiseLine_.lock())
        divider->setFrame({W - 35, 13, 1, 19});
    repleyManager()->setFrame({W - 34, 0, 34, 45});
    if (auto bg = txViewBg_.lock())
        bg->setFrame({8, 8, 44, 44});
    txView()->setFrame({10, 10, 40, 40});
    nameLabel()->setFrame({62, 16, 100, 15});
    timeLabel()->setFrame({62, 38, 100, 12});
    auto content = contentTextView();
    // The width comes from the screen, not the row: screen width minus the 62-point left offset
    // and a 10-point right margin.
    content->setFrame({62, 60, pf::kScreenWidth - 62 - 10,
                       reply ? QNCoreTextView::heightFromRegularMatchArray(reply->regularMatchArray) : 0});
    // Laid out at once, so its segment views are built and placed in this same pass.
    content->layoutSubviews();
    // Half-point lines along the bottom and top edges.
    bottomLine()->setFrame({0, H - 0.5, W, 0.5});
    topLine()->setFrame({0, 0, W, 0.5});
}

void QNPostReplyCell::praiseTapped()
{
    // The delegate learns which reply was liked from indexPath.row, so indexPath must be current
    // for this row.
    tell(&QNPostReplyCellDelegate::postReplyCellClickedPraiseButton, praiseBtn(), indexPath.row);
}

void QNPostReplyCell::managerTapped()
{
    tell(&QNPostReplyCellDelegate::postReplyCellClickedReplyManagerButton, repleyManager(), indexPath.row);
}

void QNPostReplyCell::headTapped()
{
    // Without a reply, an avatar tap is dropped.
    if (reply)
        tell(&QNPostReplyCellDelegate::postReplyCellClickedHeadPortrait, reply->uid, reply->userImageID);
}
