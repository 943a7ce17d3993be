/*
 * A pushed or presented web screen for portal pages, with a more-menu for screenshot comments,
 * screenshot sharing and copying the address. screenShot renders the root screen and each screen
 * presented over it into one image, saves it to the album, and writes screenShow.png to the
 * documents folder. shareScreen reads that file back, so it relies on screenShot having run first.
 * stringRemoveToken cuts the user token from an address before it is copied or shared, and
 * shareText builds the share text from the same cut address.
 */
#include "web/QNVSuperCSWebVC.h"

#include <cairo.h>

#include <cmath>

#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/services/SharingKit.h"
#include "web/QNVSuperCSReplyView.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/media/Album.h"
#include "platform/text/Utf16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"
#include "platform/foundation/WeakBind.h"

std::shared_ptr<QNVSuperCSWebVC> QNVSuperCSWebVC::create(const std::string& urlStr, const std::string& postId)
{
    std::shared_ptr<QNVSuperCSWebVC> screen(new QNVSuperCSWebVC());
    screen->urlStr = urlStr;
    screen->postId = postId;
    return screen;
}

void QNVSuperCSWebVC::viewDidLoad()
{
    // The base screen sets itself up first, and any left items it made are kept.
    QNVWebVC::viewDidLoad();
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::createWithImage(
        pf::Image::named("更多操作_帖子_查看话题.png"), pf::BarButtonItemStyle::Plain,
        pf::weakBind(self<QNVSuperCSWebVC>(), [](QNVSuperCSWebVC& s, pf::BarButtonItem&) { s.managerBtnClicked(); })));
    // Left buttons already set by the base screen or a caller win; only an empty left side gets
    // back-in-page and close.
    if (!navigationItem()->leftBarButtonItems().empty())
        return;
    auto backPage = pf::BarButtonItem::createWithImage(
        pf::Image::named("tab_cs_返回上页.png"), pf::BarButtonItemStyle::Plain,
        pf::weakBind(self<QNVSuperCSWebVC>(), [](QNVSuperCSWebVC& s, pf::BarButtonItem&) { s.clickedWebBackBtn(); }));
    auto close = pf::BarButtonItem::createWithImage(
        pf::Image::named("tab_cs_关闭页面.png"), pf::BarButtonItemStyle::Plain,
        pf::weakBind(self<QNVSuperCSWebVC>(), [](QNVSuperCSWebVC& s, pf::BarButtonItem&) { s.backVC(); }));
    for (const auto& item : {backPage, close})
        item->setImageInsets({0, -4, 0, 4});
    navigationItem()->setLeftBarButtonItems({backPage, close});
}

std::vector<ManagerMenuEntry> QNVSuperCSWebVC::menuStr() const
{
    // This menu's image names are empty; postManagerView matches on the titles.
    return {{YTLocalizable::localized("截图评论"), ""},
            {YTLocalizable::localized("截图分享"), ""},
            {YTLocalizable::localized("复制网址"), ""}};
}

void QNVSuperCSWebVC::managerBtnClicked()
{
    PostManagerView::initWithButtonTitles(menuStr(), self<PostManagerViewDelegate>())->show();
}

void QNVSuperCSWebVC::postManagerView(PostManagerView&, const std::string& title)
{
    if (title == YTLocalizable::localized("截图评论")) {
        auto popup = QNVSuperCSReplyView::create();
        // The popup holds this screen weakly and sends its messages to it.
        popup->delegate = shared();
        popup->postId = postId;
        // The shot is taken before the popup is on the window.
        popup->image = screenShot();
        popup->show();
    } else if (title == YTLocalizable::localized("截图分享")) {
        // The returned image is not used; this call writes the file that shareScreen reads.
        screenShot();
        shareScreen();
    } else if (title == YTLocalizable::localized("复制网址")) {
        // Copies the start address, not the page shown now, with the token cut off.
        pf::Pasteboard::general().setString(stringRemoveToken(urlStr));
        Praise::hudShowTextOnly(YTLocalizable::localized("复制网址成功!"), shared());
    }
}

void QNVSuperCSWebVC::clickedWebBackBtn()
{
    // Does nothing without a web view or when there is no earlier page.
    if (webView() && webView()->canGoBack())
        webView()->goBack();
}

void QNVSuperCSWebVC::backVC()
{
    // Pops when another screen lies under this one in the stack; otherwise it dismisses the
    // presentation.
    if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1)
        nav->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

void QNVSuperCSWebVC::back()
{
    dismissViewControllerAnimated(true);
}

pf::ImagePtr QNVSuperCSWebVC::screenShot()
{
    // Without a key window or a root screen, it returns null and saves nothing.
    auto window = pf::Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root)
        return nullptr;
    // The screens only: the root's view (the tab frame with what is pushed in it), then what is
    // presented over it, so that a web screen opened modally shows itself. Menus and popups lie
    // on the window above them and never appear in the picture.
    const pf::Rect screen = window->bounds();
    const double scale = pf::kScreenScale;
    // Pixel size is the point size times the scale, rounded up: 375x667 at scale 2 gives 750x1334.
    // The shared pointer destroys the surface.
    std::shared_ptr<cairo_surface_t> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(screen.width() * scale)),
                                   int(std::ceil(screen.height() * scale))),
        cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    // An opaque picture: what no screen covers is black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // From here on, drawing is in points.
    cairo_scale(cr, scale, scale);
    // Walks the presentation chain from the root, skipping any screen whose view never loaded.
    for (auto shown = root; shown; shown = shown->presentedViewController()) {
        if (!shown->isViewLoaded())
            continue;
        auto view = shown->view();
        // Pending layout is applied first, so the picture matches what is on screen.
        view->layoutIfNeeded();
        // A root that a full-screen presentation took off the window is drawn where it was.
        const pf::Rect frame = view->window() ? view->convertRectToView(view->bounds(), nullptr) : view->frame();
        cairo_save(cr);
        // Moves the origin to the view's place on the window, less its bounds origin, so a
        // scrolled view draws the part that is visible.
        cairo_translate(cr, frame.x() - view->bounds().x(), frame.y() - view->bounds().y());
        view->renderInContext(cr);
        cairo_restore(cr);
    }
    // The context is ended and the surface flushed before its pixels are read.
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    auto image = pf::Image::fromSurface(surface.get(), scale);
    if (!image)
        return nullptr;
    // Saved to the album with the outcome ignored.
    pf::Album::saveImage(image, [](const pf::AlbumSaveResult&) {});
    std::string path = pf::Home::documentPath("screenShow.png");
    // The path is only kept when the write succeeds. After a failed write, saveImagePath still
    // names the earlier file, if any.
    if (pf::file::write(path, image->pngData()))
        saveImagePath = path;
    return image;
}

void QNVSuperCSWebVC::shareScreen()
{
    pf::SharingKit::ShareContent content;
    content.content = shareText(urlStr);
    // When the file can't be read, an empty image is shared.
    content.imageData = pf::file::read(saveImagePath).value_or("");
    content.imageFileName = "screenShow.png";
    content.imageMimeType = "image/png";
    content.title = pf::Bundle::main().string("app_name").value_or("");
    content.url = stringRemoveToken(urlStr);
    content.mediaType = pf::SharingKit::MediaType::News;
    pf::SharingKit::ShareOptions options;
    options.viewTitle = YTLocalizable::localized("分享");
    options.autoShowKeyboard = false;
    using P = pf::SharingKit::Platform;
    options.hiddenButtons = {P::QQ, P::WeChatSession, P::WeChatTimeline};
    std::weak_ptr<QNVSuperCSWebVC> weak = self<QNVSuperCSWebVC>();
    pf::SharingKit::shared().showShareActionSheet(
        content, {P::WeChatSession, P::WeChatTimeline, P::QQ, P::QZone, P::SinaWeibo}, options,
        [weak](const pf::SharingKit::ShareResult& result) {
            // The lock gives null if the screen has closed before sharing ends.
            auto screen = weak.lock();
            // Cancels and other states show nothing.
            if (result.state == pf::SharingKit::ShareState::Success) {
                Praise::hudShowTextOnly(YTLocalizable::localized("分享成功"), screen);
            } else if (result.state == pf::SharingKit::ShareState::Fail) {
                pf::Log::info("分享失败,错误码:%ld,错误描述:%s", result.errorCode, result.errorDescription.c_str());
                Praise::hudShowTextOnly(YTLocalizable::localized("分享失败") + ":" + result.errorDescription, screen);
            }
        },
        // The kit's share view wears the community's colour on its bar.
        [](pf::SharingKit::EditView& editView, P) {
            editView.navigationBarTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
        });
}

std::string QNVSuperCSWebVC::stringRemoveToken(const std::string& urlStr)
{
    // Addresses shorter than 7 UTF-16 units are returned unchanged.
    if (pf::utf16::length(urlStr) < 7)
        return urlStr;
    auto at = std::min(urlStr.find("&kt_uid"), urlStr.find("?kt_uid"));
    return at == std::string::npos ? urlStr : urlStr.substr(0, at);
}

std::string QNVSuperCSWebVC::shareText(const std::string& urlStr)
{
    // Length is counted and cut in UTF-16 units: with an address of 90 units, the text is its
    // first 80 and the two spaces fall off.
    std::string text = stringRemoveToken(urlStr) + "  ";
    if (pf::utf16::length(text) > 80)
        text = pf::utf16::substring(text, pf::TextRange{0, 80});
    return text;
}
