/*
 * Shows one channel's picture topics as a waterfall of tiles, loads them page by page from the
 * server, and leads from the camera button to the poster screen. collectionView() builds the view
 * and its WaterfallLayout once, on first call. viewDidLoad attaches the pull-down header and
 * pull-up footer and starts the first load. Each band goes through beginRefreshing and
 * requestPost; applyReply then appends the page to dataList, or replaces dataList after a
 * pull-down, and reloads. The layout sizes each tile through sizeForItemAtIndexPath and
 * tileSizeForPost, and openPoster presents QNWaterfallNewPostVC in place of the camera or album
 * picker.
 */
#include "home/QNWaterfallVC.h"

#include <algorithm>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Post.h"
#include "core/PostLockedSQL.h"
#include "core/QNVRefreshTableVC.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "home/QNWaterfallNewPostVC.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "reading/QNPostJumpTool.h"
#include "writing/QNWaitUploadImageView.h"
#include "writing/WaitUploadImage.h"

namespace {
constexpr const char* kCellIdentifier = "WaterfallCell";
constexpr const char* kHeaderIdentifier = "WaterfallHeader";
constexpr const char* kFooterIdentifier = "WaterfallFooter";
}  // namespace

std::shared_ptr<QNWaterfallVC> QNWaterfallVC::create()
{
    return std::shared_ptr<QNWaterfallVC>(new QNWaterfallVC());
}

QNWaterfallVC::~QNWaterfallVC()
{
    // Detaches the wall as data source and delegate before its members are destroyed, so the view
    // keeps no pointers back to it; the refresh bands are freed as well.
    if (collectionView_) {
        collectionView_->setDataSource({});
        collectionView_->setDelegate({});
    }
    if (header)
        header->free();
    if (footer)
        footer->free();
}

int QNWaterfallVC::columnCountForOrientation(pf::InterfaceOrientation orientation)
{
    // Only the two upright orientations give 2 columns; Portrait gives 2, while LandscapeLeft or
    // any other orientation gives 3.
    return orientation == pf::InterfaceOrientation::Portrait || orientation == pf::InterfaceOrientation::PortraitUpsideDown
               ? 2
               : 3;
}

pf::Size QNWaterfallVC::tileSizeForPost(const Post& post)
{
    // A topic with no pictures gets a zero size, which WaterfallLayout::itemHeight turns into a
    // zero-height tile; applyReply already drops such topics.
    if (!post.imageList || post.imageList->empty())
        return {};
    pf::Size size = post.getImageWidthAndHeightByImageId(post.imageList->front());
    double w = size.width, h = size.height;
    // The height is capped first and the width is then capped against the capped height. For
    // 100x400, h becomes 250 and w stays 100; for 400x100, h stays 100 and w becomes 250. Only the
    // ratio matters, because the layout scales each tile to the column width.
    h = std::min(h, 2.5 * w);
    w = std::min(w, 2.5 * h);
    return {w, h};
}

std::shared_ptr<pf::CollectionView> QNWaterfallVC::collectionView()
{
    // Built on first call only; viewWillAppear and the rotation handler call it as well, so
    // layout_ exists before they set its column count.
    if (!collectionView_) {
        layout_ = WaterfallLayout::create();
        layout_->setSectionInset({10, 10, 10, 10});
        // With zero header and footer heights the layout makes no bands. The supplementary
        // registrations below still let the data source dequeue a view if one is asked for.
        layout_->setHeaderHeight(0);
        layout_->setFooterHeight(0);
        layout_->setMinimumColumnSpacing(10);
        layout_->setMinimumInteritemSpacing(10);
        collectionView_ = pf::CollectionView::create(view()->bounds(), layout_);
        collectionView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
        // The delegate doubles as the layout's sizer: WaterfallLayout::prepareLayout casts the
        // view's delegate to WaterfallLayoutDelegate to ask for tile sizes.
        collectionView_->setDataSource(self<pf::CollectionViewDataSource>());
        collectionView_->setDelegate(self<pf::CollectionViewDelegate>());
        // Lets a short or empty wall still be pulled down to reload.
        collectionView_->setAlwaysBounceVertical(true);
        collectionView_->setBackgroundColor(pf::Color::rgb255(236, 239, 242));
        collectionView_->registerClass<WaterfallPostCell>(kCellIdentifier);
        collectionView_->registerSupplementaryClass<pf::CollectionReusableView>(pf::kCollectionElementKindSectionHeader,
                                                                                kHeaderIdentifier);
        collectionView_->registerSupplementaryClass<pf::CollectionReusableView>(pf::kCollectionElementKindSectionFooter,
                                                                                kFooterIdentifier);
    }
    return collectionView_;
}

void QNWaterfallVC::viewDidLoad()
{
    pf::ViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // Bound weakly, so the bar button does not keep the wall alive.
    navigationItem()->setRightBarButtonItem(
        pf::BarButtonItem::createWithImage(pf::Image::named("瀑布流_拍照.png"), pf::BarButtonItemStyle::Plain,
                                           pf::weakBind(self<QNWaterfallVC>(), &QNWaterfallVC::clickedCameraBarBtn)));
    // The wall starts below the navigation bar, as the lists do.
    edgesForExtendedLayout = pf::RectEdge::None;
    view()->addSubview(collectionView());

    // Paging starts from offset 0 with an empty list.
    beginCount = 0;
    dataList.clear();
    header = RefreshHeaderView::header();
    header->setScrollView(collectionView_);
    // Only the header sets isPullDownRefreshing. requestPost then restarts at offset 0, and
    // applyReply clears the list, while a footer pull appends to it.
    header->setBeginRefreshingBlock(pf::weakBind(self<QNWaterfallVC>(), [](QNWaterfallVC& wall, RefreshBaseView& band) {
        wall.isPullDownRefreshing = true;
        wall.beginRefreshing(band);
    }));
    footer = RefreshFooterView::footer();
    footer->setScrollView(collectionView_);
    footer->setBeginRefreshingBlock(pf::weakBind(self<QNWaterfallVC>(), [](QNWaterfallVC& wall, RefreshBaseView& band) {
        wall.beginRefreshing(band);
    }));
    // The footer takes the insets before the header's first load widens the top one.
    collectionView_->insertSubviewBelow(footer, header);
    // The first load goes through the header's block, so it counts as a pull-down.
    header->beginRefreshing();
}

void QNWaterfallVC::viewWillAppear(bool animated)
{
    pf::ViewController::viewWillAppear(animated);
    collectionView();
    // setColumnCount ignores an unchanged count, so appearing again in the same orientation does
    // not relayout.
    layout_->setColumnCount(columnCountForOrientation(pf::Application::sharedApplication().statusBarOrientation()));
}

void QNWaterfallVC::willRotateToInterfaceOrientation(pf::InterfaceOrientation orientation, double duration)
{
    pf::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    collectionView();
    // Uses the orientation being rotated to, not the current one.
    layout_->setColumnCount(columnCountForOrientation(orientation));
}

void QNWaterfallVC::beginRefreshing(RefreshBaseView& view)
{
    // When the band may not start, it is ended at once instead of being left refreshing with no
    // request behind it.
    if (!RefreshBandsTableVC::mayStart(view, header.get())) {
        view.endRefreshing();
        return;
    }
    requestPost(view);
}

void QNWaterfallVC::requestPost(RefreshBaseView& view)
{
    if (isPullDownRefreshing)
        beginCount = 0;
    // begin is the offset of the first topic wanted. After two successful pages beginCount is 20,
    // so the next pull-up asks for "begin" "20" with "plen" "10".
    const pf::Json parameters{{"id", pindaoId},       {"gps_lng", ""},       {"gps_lat", ""},
                          {"begin", std::to_string(beginCount)},  {"plen", std::to_string(kPageLength)},
                          {"need_flag", "true"},  {"need_img", "true"}, {"need_imgs", "yes"},
                          {"need_whs", "yes"}};
    // The ticket is checked by pageAnswered when the reply arrives; the reply is applied only if
    // that check passes.
    const PageSequence::Ticket ticket = pageNumbers_.ask(isPullDownRefreshing);
    NetRequest().urlStr(ApiUrl::pindaoImageUrlStr(), parameters,
                        pf::keepBind(self<QNWaterfallVC>(), [band = view.weakSelf<RefreshBaseView>(), ticket](
                                                                QNWaterfallVC& wall, const pf::Json& reply) {
                            if (RefreshBandsTableVC::pageAnswered(wall.pageNumbers_, ticket, band.lock().get()))
                                wall.applyReply(band.lock().get(), reply);
                        }));
}

void QNWaterfallVC::applyReply(RefreshBaseView* view, const pf::Json& reply)
{
    // A ret of 0 is a failure: the reply's message is logged, the failure is shown on the band,
    // and beginCount and dataList are left as they were.
    if (pf::json::intValue(reply, "ret") == 0) {
        pf::Log::warning("photo wall: %s", pf::json::describe(reply, "msg").c_str());
        QNVRefreshTableVC::showPageFailure(view, reply);
        return;
    }
    // The offset advances by a full page even when fewer topics came back.
    beginCount += kPageLength;
    if (view)
        view->endRefreshing();
    // A pull-down replaces the list only once its reply has succeeded, so a failed reload keeps
    // the old tiles.
    if (isPullDownRefreshing)
        dataList.clear();
    isPullDownRefreshing = false;
    if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array()) {
        // Topics whose id is recorded in this local store are marked locked.
        PostLockedSQL marks;
        for (const auto& item : *list) {
            if (!item.is_object())
                continue;
            auto post = Post::getPostByJson(item, 60);
            if (!post)
                continue;
            if (post->postId && marks.isExistingByPostId(*post->postId))
                post->isLocked = true;
            // Topics without pictures are dropped, so every tile has a first picture for
            // tileSizeForPost.
            if (post->imageList && !post->imageList->empty())
                dataList.push_back(post);
        }
    }
    // The reload makes the layout prepare again and ask sizeForItemAtIndexPath for every tile.
    collectionView()->reloadData();
}

int QNWaterfallVC::numberOfItemsInSection(pf::CollectionView&, int)
{
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::CollectionViewCell> QNWaterfallVC::cellForItemAtIndexPath(pf::CollectionView& collectionView,
                                                                              const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<WaterfallPostCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    // A dequeued cell that is not a WaterfallPostCell yields null.
    if (!cell)
        return nullptr;
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataList.size()))
        cell->post = dataList[std::size_t(indexPath.row)];
    cell->delegate = self<WaterfallPostCellDelegate>();
    // Laid out right after its post is set, so a reused cell shows the new topic at once.
    cell->layoutSubviews();
    return cell;
}

std::shared_ptr<pf::CollectionReusableView> QNWaterfallVC::viewForSupplementaryElementOfKind(
    pf::CollectionView& collectionView, const std::string& kind, const pf::IndexPath& indexPath)
{
    const bool isHeader = kind == pf::kCollectionElementKindSectionHeader;
    // Any kind other than the header gets the footer identifier.
    return collectionView.dequeueReusableSupplementaryViewOfKind(kind, isHeader ? kHeaderIdentifier : kFooterIdentifier,
                                                                 indexPath);
}

pf::Size QNWaterfallVC::sizeForItemAtIndexPath(pf::CollectionView&, WaterfallLayout&, const pf::IndexPath& indexPath)
{
    // Rows outside dataList get a zero size.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return {};
    return tileSizeForPost(*dataList[std::size_t(indexPath.row)]);
}

void QNWaterfallVC::collectionViewWaterfallCellDidClicked(WaterfallPostCell& cell)
{
    if (!cell.post)
        return;
    // A topic without a URL passes an empty string.
    QNPostJumpTool::intoPage(cell.post->postId, 0, {}, shared(), cell.post->postUrl.value_or(""));
}

void QNWaterfallVC::collectionViewWaterfallCellDidLongPressed(WaterfallPostCell&)
{
    // A long press only logs.
    pf::Log::info("长按");
}

void QNWaterfallVC::clickedCameraBarBtn()
{
    // A user who is not signed in is sent to the login screen instead of the sheet.
    if (!VelmoUtil::isLogined()) {
        Screens::perform("tologinWithVC", {}, shared());
        return;
    }
    auto sheet = pf::ActionSheet::create("", self<pf::ActionSheetDelegate>(), YTLocalizable::localized("取消"), "",
                                         {YTLocalizable::localized("拍照"), YTLocalizable::localized("从相册选择")});
    sheet->showInView(view());
}

void QNWaterfallVC::clickedButtonAtIndex(pf::ActionSheet& sheet, int index)
{
    // Buttons are counted from firstOtherButtonIndex: the first is the camera, the next the album;
    // cancel and any other index do nothing.
    if (index == sheet.firstOtherButtonIndex())
        openCamera();
    else if (index == sheet.firstOtherButtonIndex() + 1)
        openAlbum();
}

void QNWaterfallVC::openCamera()
{
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::Camera);
    // The camera stays until the album has answered for its photo.
    picker->closesItself = false;
    picker->onFinish = pf::weakBind(self<QNWaterfallVC>(), [](QNWaterfallVC& wall, const std::vector<pf::PickedImage>& picked) {
        // Only the first picked image is used.
        if (!picked.empty())
            wall.cameraDidTakePhoto(picked.front());
    });
    // Cancelling only dismisses the camera.
    picker->onCancel = pf::weakBind(self<QNWaterfallVC>(), [](QNWaterfallVC& wall) { wall.dismissViewControllerAnimated(true); });
    picker->present();
}

void QNWaterfallVC::cameraDidTakePhoto(const pf::PickedImage& photo)
{
    // The photo goes to the album first; the poster uploads what the album holds.
    pf::Album::saveImage(photo.original, pf::weakBind(self<QNWaterfallVC>(), [](QNWaterfallVC& wall,
                                                                              const pf::AlbumSaveResult& result) {
        // Each failure path dismisses the camera and leaves the wall as it was, with the reason
        // logged.
        if (!result.saved) {
            pf::Log::error("photo wall: the photo could not be saved: %s", result.error.c_str());
            wall.dismissViewControllerAnimated(true);
            return;
        }
        std::string why;
        // The picture is read back from the saved path; on failure, why holds the reason.
        auto saved = pf::ImagePicker::readPicture(result.path, &why);
        if (!saved) {
            pf::Log::error("photo wall: the saved photo %s could not be read back: %s", result.path.c_str(), why.c_str());
            wall.dismissViewControllerAnimated(true);
            return;
        }
        wall.openPoster({WaitUploadImage::fromPicked(*saved)});
    }));
}

void QNWaterfallVC::openAlbum()
{
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::PhotoLibrary);
    // The album allows as many pictures as the upload view can hold.
    picker->selectionLimit = QNWaitUploadImageView::kMaxImages;
    picker->title = YTLocalizable::localized("照片");
    picker->onFinish = pf::weakBind(self<QNWaterfallVC>(), [](QNWaterfallVC& wall, const std::vector<pf::PickedImage>& picked) {
        std::vector<std::shared_ptr<WaitUploadImage>> images;
        for (const auto& p : picked)
            images.push_back(WaitUploadImage::fromPicked(p));
        // An empty pick still opens the poster, with no images.
        wall.openPoster(images);
    });
    picker->present();
}

void QNWaterfallVC::openPoster(const std::vector<std::shared_ptr<WaitUploadImage>>& images)
{
    // In place of the picker, which goes first, without animation.
    dismissViewControllerAnimated(false);
    auto poster = QNWaterfallNewPostVC::create();
    poster->setPindaoId(pindaoId);
    poster->setAssets(images);
    // The bar button's closure holds the poster weakly, so it does not keep the poster alive, and
    // does nothing once the poster is gone.
    auto nav = Screens::wrapForPresentation(poster, pf::BarButtonItemStyle::Plain,
                                            [weak = std::weak_ptr<QNWaterfallNewPostVC>(poster)] {
                                                if (auto p = weak.lock())
                                                    p->back();
                                            });
    // Not animated, matching the unanimated dismissal of the picker just before.
    presentViewController(nav, false);
}
