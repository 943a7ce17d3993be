/*
 * Builds the head view of a topic page and keeps its layout and its height calculation in step. A
 * caller sets post, regularMatchArray and tableView, calls updateData to fill the subviews, and
 * sizes the view with heightFromRegularMatchArray. layoutSubviews then places everything from the
 * same title height and content height that the static height functions use. When the view is the
 * table's header and its height changes, it installs itself as header again. Taps on the avatar
 * and the channel bar go to the delegate through tell.
 */
#include "reading/QNPostView.h"

#include <cmath>

#include "core/ApiUrl.h"
#include "core/QNNumberUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/text/WhiteSpace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebImage.h"

namespace {

std::shared_ptr<pf::Font> titleFont()
{
    // The title label and the title measurement both use this font, so the measured height matches
    // what the label draws.
    return pf::Font::fontWithName("HelveticaNeue-Bold", 18);
}

std::string trimmedTitle(const Post& post)
{
    return pf::trimWhiteSpaceAndNewlines(post.title.value_or(""));
}

}  // namespace

std::shared_ptr<QNPostView> QNPostView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<QNPostView>(new QNPostView(frame));
    // build runs only after the shared_ptr owns the view, since it hands self<…>() to weakBind and
    // to the content view.
    view->build();
    return view;
}

QNPostView::QNPostView(const pf::Rect& frame)
    : pf::View(frame),
      QNCoreTextRelay({&QNPostViewDelegate::postViewShouldRefresh, &QNPostViewDelegate::postViewClickedImageView,
                       &QNPostViewDelegate::postViewTextTouchBeginRun, &QNPostViewDelegate::postViewTextTouchEndRun,
                       &QNPostViewDelegate::postViewTextTouchCanceledRun})
{
}

void QNPostView::build()
{
    setBackgroundColor(pf::Color::white());

    auto headFrame = pf::ImageView::create(pf::Rect{8, 46, 45, 45});
    headFrame->setImage(pf::Image::named("head_bg.png"));
    headFrame->setUserInteractionEnabled(true);
    addSubview(headFrame);
    // A 40-point button is inset 2.5 points on each side of the 45-point frame; a radius of 20,
    // half its side, makes it a circle.
    auto head = pf::Button::create({2.5, 2.5, 40, 40});
    head->setCornerRadius(20);
    head->setClipsToBounds(true);
    head->addTarget(pf::weakBind(self<QNPostView>(), &QNPostView::headTapped), pf::ControlEvent::TouchUpInside);
    headFrame->addSubview(head);
    txView_ = head;

    auto name = pf::Label::create();
    name->setFont(pf::Font::fontWithName("HelveticaNeue-Bold", 14));
    name->setTextColor(pf::Color::rgb255(54, 104, 178));
    addSubview(name);
    nameLabel_ = name;

    // The count button of the topic rows: right-aligned, its picture 5 points to the left.
    auto browse = QNPostListButton::create();
    browse->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    browse->setTitleColor(pf::Color::rgb255(168, 168, 169), pf::ControlState::Normal);
    browse->setImage(pf::Image::named("browse_post.png"), pf::ControlState::Normal);
    browse->setUserInteractionEnabled(false);
    addSubview(browse);
    browseBtn_ = browse;

    auto time = pf::Label::create();
    time->setFont(pf::Font::systemFontOfSize(11));
    time->setTextColor(pf::Color::rgb255(152, 153, 154));
    addSubview(time);
    timeLabel_ = time;

    auto bar = pf::Button::create();
    bar->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    bar->setTitleColor(pf::Color::rgb255(166, 169, 175), pf::ControlState::Normal);
    bar->setTitleColor(pf::Color::white(), pf::ControlState::Highlighted);
    bar->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    // The 45-point inset clears the channel picture, which layoutSubviews puts at x 10 with a
    // width of 25.
    bar->setTitleEdgeInsets({0, 45, 0, 0});
    bar->setBackgroundColor(pf::Color::rgb255(242, 245, 247));
    bar->setBackgroundImage(pf::Image::named("矩形灰.jpg"), pf::ControlState::Highlighted);
    bar->addTarget(pf::weakBind(self<QNPostView>(), &QNPostView::pindaoTapped), pf::ControlEvent::TouchUpInside);
    addSubview(bar);
    fromPindaoName_ = bar;
    PindaoImage = pf::ImageView::create();
    PindaoImage->setCornerRadius(2);
    PindaoImage->setClipsToBounds(true);
    bar->addSubview(PindaoImage);
    auto sign = pf::ImageView::create();
    sign->setImage(pf::Image::named("超链_jt@2x.png"));
    bar->addSubview(sign);
    signImage_ = sign;

    auto subject = pf::Label::create();
    subject->setNumberOfLines(0);
    subject->setTextColor(pf::Color::rgb255(50, 55, 62));
    subject->setFont(titleFont());
    addSubview(subject);
    subjectLabel_ = subject;

    auto content = QNCoreTextView::create();
    content->setBackgroundColor(pf::Color::white());
    content->setDelegate(self<QNCoreTextViewDelegate>());
    addSubview(content);
    contentTextView_ = content;

    auto ico = pf::ImageView::create();
    ico->setImage(pf::Image::named("dingwei.png"));
    ico->setContentMode(pf::ContentMode::ScaleAspectFit);
    addSubview(ico);
    loctionIco_ = ico;
    auto addr = pf::Label::create();
    addr->setFont(pf::Font::systemFontOfSize(10));
    addr->setTextColor(pf::Color::gray());
    addSubview(addr);
    loctionAddr_ = addr;

    auto line = pf::ImageView::create();
    line->setBackgroundColor(pf::Color::lightGray());
    addSubview(line);
    bottomLine_ = line;
}

void QNPostView::updateData()
{
    // Without a post nothing changes, and the subviews keep whatever they showed before.
    if (!post)
        return;
    if (auto head = txView())
        pf::setBackgroundImageWithURL(*head, ApiUrl::getImageUrlStrFromID(post->userImageId, 60), pf::ControlState::Normal,
                                      pf::Image::named("nm.png"));
    nameLabel()->setText(post->userName.value_or(""));
    // A topic nobody read yet shows the icon alone: the count button shows "0" as nothing.
    browseBtn()->setTitle(QNNumberUtil::shortStringByInteger(post->readNum), pf::ControlState::Normal);
    browseBtn()->setImage(pf::Image::named("browse_post.png"), pf::ControlState::Normal);
    timeLabel()->setText(YTLocalizable::localized("楼主") + "  " + post->createTime.value_or(""));
    fromPindaoName()->setTitle(post->pindaoName.value_or(""), pf::ControlState::Normal);
    PindaoImage->setImageWithURL(ApiUrl::getImageUrlStrFromID(post->pindaoImageID, 60), pf::Image::named("default_bg.png"));
    subjectLabel()->setFont(titleFont());
    subjectLabel()->setText(trimmedTitle(*post));
    contentTextView()->setRegularMatchArray(regularMatchArray);
    loctionAddr()->setText(post->address.value_or(""));
    // The title height and the visibility of the place row are worked out in layoutSubviews, so a
    // layout is requested after the data changes.
    setNeedsLayout();
}

double QNPostView::getPostTitleHeightByPost(const Post& post)
{
    const std::string title = trimmedTitle(post);
    if (title.empty())
        return 0;
    auto font = titleFont();
    // The 999 bound leaves the height free, so only the width wraps the title.
    double height = pf::plaintext::boundingSize(title, font, {pf::kScreenWidth - 20, 999}).height;
    // The title shows at most two lines; the label cuts the rest.
    return std::min(height, 2 * font->lineHeight());
}

bool QNPostView::showsLocation(const Post& post)
{
    return post.address && !post.address->empty() && *post.address != "未知地址";
}

double QNPostView::heightFromRegularMatchArray(const Segments& segments, const Post& post)
{
    // The 115 is the 110 points above the content plus 5 below it, and 25 is the place row:
    // content 200 high with a 44-point title gives 359, or 384 with a place.
    return QNCoreTextView::heightFromRegularMatchArray(segments) + getPostTitleHeightByPost(post) + 115 +
           (showsLocation(post) ? 25 : 0);
}

void QNPostView::layoutSubviews()
{
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const double S = pf::kScreenWidth;
    auto bar = fromPindaoName();
    bar->setFrame({0, 0, W, 40});
    PindaoImage->setFrame({10, 8, 25, 25});
    if (auto sign = signImage_.lock())
        sign->setFrame({bar->bounds().size.width - 15, 17, 6, 10});
    nameLabel()->setFrame({62, 53, 100, 15});
    browseBtn()->setFrame({W - 100, 53, 90, 16});
    timeLabel()->setFrame({62, 75, 100, 12});
    // With no post there is no title, so the subject gets height 0 and the content starts at 110.
    const double titleHeight = post ? getPostTitleHeightByPost(*post) : 0;
    subjectLabel()->setFrame({10, 100, W - 20, titleHeight});
    // The value is truncated to an int: a title 43.6 high puts the content at 153.
    contentTextViewY = static_cast<int>(titleHeight + 100 + 10);
    auto content = contentTextView();
    content->setFrame({10, static_cast<double>(contentTextViewY), S - 20,
                       QNCoreTextView::heightFromRegularMatchArray(regularMatchArray)});
    content->layoutSubviews();
    const bool location = post && showsLocation(*post);
    // The place row is laid out at H − 25 whether or not it shows; only its hidden state changes.
    loctionIco()->setFrame({10, H - 25, 10, 10});
    loctionIco()->setHidden(!location);
    loctionAddr()->setFrame({24, H - 25, 280, 11});
    loctionAddr()->setHidden(!location);
    if (auto line = bottomLine_.lock())
        line->setFrame({0, H - 0.5, W, 0.5});
    // The table takes up a changed height only when its header is set again; setting it again
    // with the height it already has would only lay the table out once more.
    if (auto table = tableView.lock()) {
        // heightGivenToTable_ starts at −1, so the first layout as header always installs the view
        // again, while the header check stops a layout that runs before the view is the header
        // from installing it.
        if (table->tableHeaderView().get() == this && H != heightGivenToTable_) {
            heightGivenToTable_ = H;
            table->setTableHeaderView(shared());
        }
    }
}

void QNPostView::headTapped()
{
    // A missing uid is passed as an empty string, and without a post the tap is ignored.
    if (post)
        tell(&QNPostViewDelegate::postViewClickedHeadPortrait, post->uid.value_or(""), post->userImageId);
}

void QNPostView::pindaoTapped()
{
    if (post)
        tell(&QNPostViewDelegate::postViewClickedPindaoName, post->pindaoName.value_or(""),
             std::to_string(post->pindaoID));
}
