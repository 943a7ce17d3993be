/*
 * Runs a channel's home page: a header with logo, name, description, counts and a follow button,
 * then a table with a members row, up to four pinned topics and a paged topic list in one of three
 * sorts. Channel details come first from the URL cache, then from the network on load and on each
 * appearance. They are held in pindaoInfo, and until they arrive the table shows no sections.
 * Topic pages are requested through pageNumbers tickets and applied in takePage, and only the
 * default sort's first page is cached for topics() to read on the next visit. Menus, the per-row
 * bar and the opened topic page report back through the delegate methods at the end.
 */
#include "channels/PindaoIndexViewController.h"

#include <algorithm>
#include <cmath>

#include "channels/ChannelText.h"
#include "channels/PindaoCacher.h"
#include "channels/PindaoHomeCells.h"
#include "channels/PindaoThemeTitleView.h"
#include "home/PindaoHomeNewsCell.h"
#include "home/QNSarvoPostCell.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Pindao.h"
#include "core/PostLockedSQL.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/QNCollection.h"
#include "core/QNNumberUtil.h"
#include "core/QNPraise.h"
#include "core/QNVUrlCacher.h"
#include "core/RecordText.h"
#include "core/RefreshBaseView.h"
#include "core/ReportPost.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UIImageTint.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebImage.h"
#include "platform/ui/Window.h"
#include "reading/QNPostJumpTool.h"
#include "users/UserSession.h"
#include "web/CSHistory.h"

namespace {

// The channel's details as its home page shows them.
constexpr const char* kInfoAction = "lbbs/bbs_info";

const pf::Color kCountColour = pf::Color::rgb255(243, 149, 0);
const pf::Color kRead = pf::Color::rgb255(137, 137, 137);

std::shared_ptr<Post> topicOf(const pf::Json& item)
{
    // Builds the topic and marks it read when its id is already in the read store, so rows opened
    // on an earlier visit come up grey.
    auto post = Post::getPostByJson(item, 60);
    if (post->postId)
        post->isLocked = PostLockedSQL().isExistingByPostId(*post->postId);
    return post;
}

// The detail under `key` as a label shows it (a null one as nothing, the texts "null" and
// "<null>" as they are); `fallback` only when the details have no such key.
std::string textOr(const pf::Json& d, const char* key, const std::string& fallback)
{
    const pf::Json* v = pf::json::find(d, key);
    if (!v)
        return fallback;
    return v->is_null() ? std::string() : pf::json::describe(*v);
}

}  // namespace

std::shared_ptr<PindaoIndexViewController> PindaoIndexViewController::create(const std::optional<std::string>& kindId)
{
    // Without a kind id, kind_id is empty and hasKindId_ is false. The details request then sends
    // "0", while cache keys and the other requests use the empty string.
    auto page = std::shared_ptr<PindaoIndexViewController>(new PindaoIndexViewController());
    page->kind_id = kindId.value_or("");
    page->hasKindId_ = kindId.has_value();
    return page;
}

std::vector<std::string> PindaoIndexViewController::themeTitles()
{
    // The order carries meaning: index 0 is the default sort and the only one whose first page is
    // cached, and actionForTheme and takePage pick by these positions.
    return {channels::text("最新话题"), channels::text("最新互动"), channels::text("热门话题")};
}

std::string PindaoIndexViewController::actionForTheme(const std::string& title)
{
    const auto titles = themeTitles();
    // Example: titles[1] asks lbbs/new_bbs_posts and titles[2] asks lbbs/hot_bbs_posts2. Any other
    // title, including titles[0], falls back to lbbs/new_bbs_posts2, the action urlCacherStr keys
    // on.
    if (title == titles[1])
        return "lbbs/new_bbs_posts";
    if (title == titles[2])
        return "lbbs/hot_bbs_posts2";
    return "lbbs/new_bbs_posts2";
}

std::vector<std::shared_ptr<Post>>& PindaoIndexViewController::topics()
{
    // The list is filled from the cache only on first use. takePage later sets it to an empty
    // vector rather than clearing the optional, so the cache is read once per page object. Callers
    // keep the returned reference and push to it or erase from it.
    if (!nePostList) {
        nePostList.emplace();
        for (const pf::Json& item : QNVRefreshTableVC::cachedRows(urlCacherStr(), "list"))
            nePostList->push_back(topicOf(item));
    }
    return *nePostList;
}

void PindaoIndexViewController::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    // The header views must exist before getCacheData, because showData writes into them.
    initSubviews();
    setTitle(channels::word() + channels::text("主页"));
    navigationItem()->setRightBarButtonItems(
        {pf::BarButtonItem::createWithImage(pf::Image::named("更多操作_帖子_查看话题.png"), pf::BarButtonItemStyle::Plain,
                                            pf::weakBind(self<PindaoIndexViewController>(), &PindaoIndexViewController::clickedManagerBtn)),
         pf::BarButtonItem::createWithImage(pf::Image::named("编辑_频道主页.png"), pf::BarButtonItemStyle::Plain,
                                            pf::weakBind(self<PindaoIndexViewController>(), &PindaoIndexViewController::clickedCreatePostBtn))});
    // The topic rows keep the style they were registered with, whatever a later settings
    // document says.
    sarvoStyle_ = QNAppSetting::standardSetting().naviCellStyle() == 1;
    if (sarvoStyle_)
        tableView()->registerClass<QNSarvoPostCell>("QNSarvoPostCell");
    else
        tableView()->registerClass<PindaoHomeNewsCell>("PindaoHomeNewsCell");
    tableView()->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // Opens on the default sort, the only one whose pull-down pages are cached.
    themeTitleStr = themeTitles()[0];
    addHeader();
    addFooter();
    // Cached details paint at once, and the three requests then replace them and fill the pinned
    // list.
    getCacheData();
    request();
    requestPostList();
}

void PindaoIndexViewController::viewWillAppear(bool animated)
{
    QNVRefreshTableVC::viewWillAppear(animated);
    // Asks for the details on every appearance, so counts change after returning from another
    // screen.
    request();
}

void PindaoIndexViewController::initSubviews()
{
    auto& setting = QNAppSetting::standardSetting();
    const pf::Color theme = setting.themeColorOrDefault();
    const double W = pf::kScreenWidth;

    auto titleButton = pf::Button::create({0, 0, 100, 18});
    titleButton->setBackgroundColor(pf::Color::clear());
    titleButton->setTitle(channels::word() + channels::text("主页"), pf::ControlState::Normal);
    titleButton->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    // The arrow sits inside the 100-point title button, near its right edge.
    auto arrow = pf::ImageView::create(pf::Rect{86, 9, 8, 8});
    arrow->setImage(pf::Image::named("频道名_jt_频道主页.png"));
    titleButton->addSubview(arrow);
    titleButton->addTarget(pf::weakBind(self<PindaoIndexViewController>(), &PindaoIndexViewController::clickedThemeTitleBtn),
                           pf::ControlEvent::TouchUpInside);
    navigationItem()->setTitleView(titleButton);

    tableView()->setBackgroundColor(pf::Color::rgb255(243, 243, 245));
    // The header is 99 points tall, and the 0.5-point line at y 98 lies along its bottom edge.
    headView = pf::View::create({0, 0, W, 99});
    headView->setBackgroundColor(pf::Color::white());
    logoView = pf::Button::create({10, 12, 74, 74});
    logoView->setCornerRadius(6);
    logoView->setClipsToBounds(true);
    nameLabel = pf::Label::create({94, 14, 155, 20});
    nameLabel->setFont(pf::Font::boldSystemFontOfSize(16));
    descLabel = pf::Label::create({94, 40, W - 104, 16});
    descLabel->setFont(pf::Font::systemFontOfSize(12));
    descLabel->setTextColor(pf::Color::rgb255(137, 137, 137));
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{logoView, nameLabel, descLabel})
        headView->addSubview(v);
    // The counts follow their words: where the Chinese words leave them, or 4 points after a
    // longer word. A blank that joins the word to its count elsewhere is not drawn here.
    auto countAfter = [this](double x, const char* key, double countX) {
        auto word = pf::Label::create({x, 66, 36, 14});
        word->setFont(pf::Font::systemFontOfSize(12));
        word->setTextColor(pf::Color::rgb255(137, 137, 137));
        word->setText(channels::alone(key));
        const double width = std::ceil(word->sizeThatFits({}).width);
        word->setFrame({x, 66, std::max(36.0, width), 14});
        // Example: a word 30 points wide at x 94 puts its count at max(128, 94 + 30 + 4) = 128,
        // and a 40-point word moves the count to 138.
        auto count = pf::Label::create({std::max(countX, x + width + 4), 66, 60, 14});
        count->setFont(pf::Font::systemFontOfSize(12));
        headView->addSubview(word);
        headView->addSubview(count);
        return count;
    };
    postNumLabel = countAfter(94, "话题", 128);
    todayNumLabel = countAfter(190, "今天", 224);

    line = pf::ImageView::create(pf::Rect{0, 98, W, 0.5});
    line->setBackgroundColor(pf::Color::rgb255(200, 199, 204));
    headView->addSubview(line);

    focusBtn = pf::Button::create({255, 12, 57, 25});
    focusBtn->setCornerRadius(3);
    focusBtn->setBorderWidth(0.5);
    focusBtn->setBorderColor(pf::Color::rgb255(231, 231, 231));
    focusBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    focusBtn->setTitle(setting.focusName(), pf::ControlState::Normal);
    focusBtn->setImage(pf::Image::withColor(pf::Color::clear(), {1, 1}), pf::ControlState::Normal);
    focusBtn->setTitleColor(pf::Color::rgb255(152, 153, 154), pf::ControlState::Normal);
    focusBtn->setTitle(" " + setting.unfocusName(), pf::ControlState::Selected);
    focusBtn->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("社区频道分类_+.png")),
                       pf::ControlState::Selected);
    focusBtn->setTitleColor(theme, pf::ControlState::Selected);
    focusBtn->addTarget(pf::weakBind(self<PindaoIndexViewController>(), &PindaoIndexViewController::focus),
                        pf::ControlEvent::TouchUpInside);
    // The selected state stands for a channel that is not followed, and focus() reads the button
    // that way.
    focusBtn->setSelected(!PindaoCacher::isFocused(TAVIMBO_PD, kind_id));
    headView->addSubview(focusBtn);
    tableView()->setTableHeaderView(headView);
}

std::string PindaoIndexViewController::pindaoHomeUrlCacherStr() const
{
    // Cached details are kept apart per device id and per kind id.
    return std::string(kInfoAction) + "#uid:" + VelmoUtil::getUdidStr() + "#id:" + kind_id;
}

std::string PindaoIndexViewController::urlCacherStr() const
{
    // Only the default sort's first page is stored here, under that sort's action and the kind id.
    return "lbbs/new_bbs_posts2#id:" + kind_id;
}

void PindaoIndexViewController::getCacheData()
{
    // When nothing is cached, showData gets no value: labels show their fallbacks and the table
    // has no sections.
    showData(QNVUrlCacher().queryByUrlStr(pindaoHomeUrlCacherStr()));
}

void PindaoIndexViewController::request()
{
    auto& setting = QNAppSetting::standardSetting();
    const std::string key = pindaoHomeUrlCacherStr();
    NetRequest().urlStr(kInfoAction,
                        {{"uid", VelmoUtil::getUdidStr()},
                         {"id", hasKindId_ ? kind_id : std::string("0")},
                         {"gps_lng", setting.longitudeStr()},
                         {"gps_lat", setting.latitudeStr()}},
                        pf::keepBind(self<PindaoIndexViewController>(), [key](PindaoIndexViewController& me, const pf::Json& reply) {
                            // A ret of 0 is logged and dropped, which leaves whatever details were
                            // already shown. Any other reply is cached under the key captured at
                            // call time and then shown.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("get pindao info failed! msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            QNVUrlCacher().insertUrlStr(key, reply);
                            me.showData(reply);
                        }));
}

void PindaoIndexViewController::showData(const std::optional<pf::Json>& d)
{
    // Stored even when empty, since numberOfSectionsInTableView shows nothing until details exist.
    pindaoInfo = d;
    const pf::Json info = d.value_or(pf::Json::object());
    // textOr falls back to the channel word joined to a second word only when the key is absent,
    // so a present but null value shows empty.
    nameLabel->setText(textOr(info, "kind", channels::word() + channels::text("名")));
    descLabel->setText(textOr(info, "desc", channels::word() + channels::text("简介")));
    pf::setBackgroundImageWithURL(*logoView, ApiUrl::getImageUrlStrFromID(pf::json::intValue(info, "img_id"), 120),
                                  pf::ControlState::Normal, pf::Image::named("chanel_picture_new.png"));
    postNumLabel->setText(QNNumberUtil::shortStringByInteger(pf::json::intValue(info, "post_num")));
    postNumLabel->setTextColor(kCountColour);
    todayNumLabel->setText(QNNumberUtil::shortStringByInteger(pf::json::intValue(info, "today_num")));
    todayNumLabel->setTextColor(kCountColour);
    tableView()->reloadData();
    if (d)
        CSHistory::addCSLog(CSHistory::getPindaoLog(pf::Json(pf::json::intValue(pf::Json(kind_id))), pf::json::text(info, "kind")));
}

void PindaoIndexViewController::requestPostList()
{
    // Asks for the pinned topics: tag 1, from the start, three of them.
    NetRequest().urlStr("lbbs/bbs_tag_post",
                        {{"app_kind", UserSession::appKind()},
                         {"kind_id", kind_id},
                         {"tag", "1"},
                         {"begin", "0"},
                         {"plen", "3"},
                         {"need_flag", "true"}},
                        pf::keepBind(self<PindaoIndexViewController>(), [](PindaoIndexViewController& me, const pf::Json& reply) {
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            // The pinned list is replaced wholesale, so a reply without a list
                            // array leaves it empty.
                            me.postList.clear();
                            if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array())
                                for (const pf::Json& item : *list)
                                    me.postList.push_back(topicOf(item));
                            me.tableView()->reloadData();
                        }));
}

void PindaoIndexViewController::focus()
{
    bool changed = false;
    // Following needs the loaded details (name, image and description), so without them the tap
    // does nothing and the button keeps its state. The button state flips before the cacher call
    // either way.
    if (focusBtn->isSelected()) {
        if (!pindaoInfo)
            return;
        focusBtn->setSelected(false);
        const pf::Json& info = *pindaoInfo;
        changed = PindaoCacher::focusPindao(RecordText::value(info, "kind"), TAVIMBO_PD, pf::json::intValue(pf::Json(kind_id)),
                                            pf::json::intValue(info, "img_id"), RecordText::value(info, "desc"));
    } else {
        focusBtn->setSelected(true);
        changed = PindaoCacher::unfocusPindao(TAVIMBO_PD, kind_id);
    }
    // The follow list is saved to the network only when the cacher reports a change.
    if (changed)
        PindaoCacher::forceSaveToNetwork();
}

void PindaoIndexViewController::clickedManagerBtn()
{
    // postManagerView tells these choices apart by comparing the same title strings.
    auto menu = PostManagerView::initWithButtonTitles({{channels::text("编辑") + channels::word(), "编辑_频道主页_社区"},
                                                       {channels::word() + channels::text("简介"), "新建_频道主页_社区"},
                                                       {channels::text("最近访客"), "查看_频道主页_社区"}},
                                                      self<PostManagerViewDelegate>());
    menu->show();
}

void PindaoIndexViewController::clickedThemeTitleBtn()
{
    std::vector<ManagerMenuEntry> entries;
    for (const std::string& title : themeTitles())
        entries.push_back({title, ""});
    auto menu = PindaoThemeTitleView::initWithButtonTitles(entries, self<PostManagerViewDelegate>());
    menu->show();
    // Kept so postManagerView can tell this menu from the manager menu by identity.
    themeTitleManagerView = menu;
}

void PindaoIndexViewController::postManagerView(PostManagerView& menu, const std::string& title)
{
    if (&menu == themeTitleManagerView.get()) {
        // This mark makes the request start from the first page and makes takePage scroll to the
        // top. The request has no band, so a pending first page does not stop it.
        isClickedThemeTitle = true;
        themeTitleStr = title;
        requestPostsWithTitle(title, nullptr);
        // Only the newest overlay is ever hidden by a reply: an older one still up would stay
        // for good and take every touch on the list.
        if (hud) {
            hud->removeFromSuperViewOnHide = true;
            hud->hide(false);
        }
        hud = pf::ProgressHUD::create(view());
        view()->addSubview(hud);
        hud->setLabelText("Loading");
        hud->show(true);
        return;
    }
    // Both edit and introduction load fresh details and open the same form, and only the mode
    // passed to it differs.
    if (title == channels::text("编辑") + channels::word() || title == channels::word() + channels::text("简介")) {
        requestPindaoInfo(title);
    } else if (title == channels::text("最近访客")) {
        auto visitors = Screens::make("RecentlyVisitTableVC", {keys::pindaoId(kind_id), keys::title(channels::text("最近访客"))});
        visitors->setTitle(channels::text("最近访客"));
        if (auto nav = navigationController())
            nav->pushViewController(visitors, true);
    }
}

void PindaoIndexViewController::requestPindaoInfo(const std::string& title)
{
    // Mode 1 means the introduction, and mode 2 means the edit entry.
    const int mode = title == channels::word() + channels::text("简介") ? 1 : 2;
    NetRequest().urlStr(ApiUrl::pindaoInfoUrlStr(), {{"id", kind_id}},
                        pf::keepBind(self<PindaoIndexViewController>(), [mode](PindaoIndexViewController& me, const pf::Json& reply) {
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
                                // On failure the toast shows the reply's message after the failure
                                // word.
                                Praise::hudShowTextOnly(channels::text("失败") + "：" + pf::json::describe(reply, "msg"), me.shared());
                                return;
                            }
                            auto pindao = Pindao::getPindaoByJson(reply);
                            // The form gets this page's kind id in place of any id parsed from the
                            // reply.
                            pindao->pindaoId = me.kind_id;
                            auto form = Screens::make("CreatePindaoTableVC",
                                                      {keys::pindaoMode(mode), keys::pindao(pindao)});
                            if (auto nav = me.navigationController())
                                nav->pushViewController(form, true);
                        }));
}

void PindaoIndexViewController::clickedCreatePostBtn()
{
    auto pindao = std::make_shared<Pindao>();
    pindao->pindaoId = kind_id;
    // The channel name is filled only once details have loaded, and the id is always this page's.
    if (pindaoInfo)
        pindao->name = RecordText::value(*pindaoInfo, "kind");
    auto screen = Screens::make("NewPostViewController", {keys::selectedPindao(pindao)});
    screen->setTitle(channels::text("发帖"));
    auto nav = navigationController();
    // Presents from the navigation controller when there is one, otherwise from this page.
    auto from = nav ? std::static_pointer_cast<pf::ViewController>(nav) : shared();
    from->presentViewController(Screens::wrapForPresentation(screen, pf::BarButtonItemStyle::Plain), true);
}

void PindaoIndexViewController::back()
{
    if (auto nav = navigationController())
        nav->dismissViewControllerAnimated(true);
}

void PindaoIndexViewController::beginRefreshing(RefreshBaseView& view)
{
    // A pull in either direction reloads the sort that is shown now.
    requestPostsWithTitle(themeTitleStr, &view);
}

void PindaoIndexViewController::requestPostsWithTitle(const std::string& title, RefreshBaseView* refreshView)
{
    // One first page at a time: a band that starts while a list's first page is on its way
    // asks nothing, as a pull-up during a pull-down does; its page would be one of the list that
    // first page replaces.
    if (refreshView && pageNumbers.firstPageOut()) {
        refreshView->endRefreshing();
        return;
    }
    // A list that holds another sort's topics starts this one from its first page too, or the
    // page would skip as many topics as the other sort showed.
    const bool fromStart = isClickedThemeTitle || isPullDownRefreshing || nePostListStr != title;
    // Example: a list holding 15 topics of the same sort continues with begin 15 and plen 15.
    const std::size_t begin = fromStart ? 0 : topics().size();
    const bool pullDown = isPullDownRefreshing;
    const PageSequence::Ticket ticket = pageNumbers.ask(fromStart);
    std::weak_ptr<RefreshBaseView> weakView =
        refreshView ? std::weak_ptr<RefreshBaseView>(refreshView->self<RefreshBaseView>()) : std::weak_ptr<RefreshBaseView>();
    NetRequest().urlStr(
        actionForTheme(title),
        {{"id", kind_id}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", std::to_string(begin)}, {"plen", "15"},
         {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}},
        pf::keepBind(self<PindaoIndexViewController>(), [title, weakView, ticket, pullDown](PindaoIndexViewController& me,
                                                                                           const pf::Json& reply) {
            me.takePage(title, weakView.lock(), ticket, pullDown, reply);
        }));
}

void PindaoIndexViewController::takePage(const std::string& title, const std::shared_ptr<RefreshBaseView>& band,
                                         const PageSequence::Ticket& ticket, bool pullDown, const pf::Json& reply)
{
    // The ticket records whether this page was asked for from the start. pageNumbers.answered then
    // tells whether it is still the newest request of its kind.
    const bool firstPage = ticket.fromStart;
    // Only the newest first page asked for restarts the list, and only a page asked after it
    // continues it: an older page, or one of a sort no longer shown, would mix or repeat rows,
    // and the pull-down mark it would clear belongs to the newer request.
    const bool current = pageNumbers.answered(ticket) && title == themeTitleStr;
    // Failures skip the freshness check: the band and the overlay hear about any failed page, and
    // the theme mark is cleared.
    if (pf::json::intValue(reply, "ret") == 0) {
        pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
        const bool none = pf::json::intValue(reply, "not_have") == 1;
        if (band) {
            if (none)
                band->noHaveMoreData();
            else
                band->loadingDataFail();
        }
        if (hud && hud->superview()) {
            hud->setMode(pf::ProgressHUDMode::Text);
            hud->setLabelText(channels::text(none ? "没有更多" : "加载失败"));
            hud->margin = 10;
            hud->removeFromSuperViewOnHide = true;
            // The failure text stays for 5 seconds, and the overlay then removes itself.
            hud->hide(true, 5.0);
        }
        isClickedThemeTitle = false;
        return;
    }
    // A successful reply always ends the band's spinner, even when its page is dropped below as
    // stale.
    if (band)
        band->endRefreshing();
    const pf::Json* list = pf::json::find(reply, "list");
    // The stored first page of the newest sort is what the next visit paints: a pull-down's
    // page goes there whether or not the list still shows that sort, or is still on screen.
    if (firstPage && (pullDown || isPullDownRefreshing) && title == themeTitles()[0] && list && list->is_array() &&
        !list->empty())
        QNVUrlCacher().insertUrlStr(urlCacherStr(), reply);
    if (!current)
        return;
    // Only a current page clears the pull-down mark and hides the overlay, so a stale reply cannot
    // cut short a newer request's state.
    isPullDownRefreshing = false;
    if (hud)
        hud->hide(true);
    // A first page, or a page of a sort different from the one held, starts an empty list before
    // its rows are added.
    if (firstPage || nePostListStr != title)
        nePostList = std::vector<std::shared_ptr<Post>>();
    nePostListStr = title;
    if (isClickedThemeTitle) {
        isClickedThemeTitle = false;
        // Scrolls to the top only after a sort was picked from the menu, not after pulls.
        tableView()->setContentOffset({tableView()->contentOffset().x, 0});
    }
    if (list && list->is_array())
        for (const pf::Json& item : *list)
            topics().push_back(topicOf(item));
    tableView()->reloadData();
}

int PindaoIndexViewController::numberOfSectionsInTableView(pf::TableView&)
{
    // Three sections (members, pinned, topics) appear only once details exist.
    return pindaoInfo ? 3 : 0;
}

int PindaoIndexViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    if (section == 0)
        return 1;
    // At most four pinned rows show, whatever the reply holds.
    if (section == 1)
        return static_cast<int>(std::min<std::size_t>(postList.size(), 4));
    return static_cast<int>(topics().size());
}

double PindaoIndexViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return 44;
    if (indexPath.section == 1)
        return 36;
    auto& list = topics();
    // A row past the list's end gets no height rather than indexing out of range.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size()))
        return 0;
    const Post& post = *list[static_cast<std::size_t>(indexPath.row)];
    // The height method follows the cell class chosen at load, so both always agree.
    return sarvoStyle_ ? QNSarvoPostCell::getCellHeightByPost(post) : PindaoHomeNewsCell::getCellHeightByPost(post);
}

std::shared_ptr<pf::TableViewCell> PindaoIndexViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                   const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<PindaoHomeFansCell>(tableView.dequeueReusableCellWithIdentifier("PindaoHomeFansCell"));
        // This dequeue takes no index path and may return nothing, in which case a new cell is
        // made.
        if (!cell)
            cell = PindaoHomeFansCell::create();
        // The member count is shown in parentheses, or just "()" while details are missing.
        cell->fansNumLabel->setText("(" + pf::json::describe(pindaoInfo.value_or(pf::Json::object()), "user_num") + ")");
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = std::dynamic_pointer_cast<PindaoHomeTopCell>(tableView.dequeueReusableCellWithIdentifier("PindaoHomeTopCell"));
        if (!cell)
            cell = PindaoHomeTopCell::create();
        if (indexPath.row >= 0 && indexPath.row < static_cast<int>(postList.size())) {
            const auto& post = postList[static_cast<std::size_t>(indexPath.row)];
            cell->title->setText(post->title.value_or(""));
            cell->title->setTextColor(post->isLocked ? kRead : pf::Color::black());
        }
        return cell;
    }
    auto& list = topics();
    const bool inList = indexPath.row >= 0 && indexPath.row < static_cast<int>(list.size());
    if (sarvoStyle_) {
        // The cell class registered at load is dequeued with the index path and used through its
        // base class.
        auto cell = std::dynamic_pointer_cast<QNPostListCell>(tableView.dequeueReusableCellWithIdentifier("QNSarvoPostCell", indexPath));
        if (inList) {
            cell->setPost(list[static_cast<std::size_t>(indexPath.row)]);
            cell->setNeedsLayout();
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<PindaoHomeNewsCell>(tableView.dequeueReusableCellWithIdentifier("PindaoHomeNewsCell", indexPath));
    if (!inList)
        return cell;
    const auto& post = list[static_cast<std::size_t>(indexPath.row)];
    // The shared topic's name is replaced by its channel's name, so the row's name label shows the
    // channel.
    post->userName = post->pindaoName;
    cell->setPost(post);
    // The row index in the tag is how clickedPostManagerBtn finds the topic. Old targets are
    // removed so a reused cell does not also report an earlier row.
    cell->managerBtn->setTag(indexPath.row);
    cell->managerBtn->removeAllTargets();
    cell->managerBtn->addTarget(pf::weakBind(self<PindaoIndexViewController>(),
                                             [](PindaoIndexViewController& me, pf::Control& button) {
                                                 me.clickedPostManagerBtn(static_cast<pf::Button&>(button));
                                             }),
                                pf::ControlEvent::TouchUpInside);
    return cell;
}

void PindaoIndexViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    // The topic page gets this page as a weak delegate, wrapped in std::any.
    const std::any delegate = std::weak_ptr<PostViewControllerDelegate>(self<PostViewControllerDelegate>());
    if (indexPath.section == 0) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        auto fans = Screens::make("PindaoFansViewController", {keys::pindaoId(kind_id)});
        if (auto nav = navigationController())
            nav->pushViewController(fans, true);
        return;
    }
    if (indexPath.section == 1) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        if (indexPath.row < 0 || indexPath.row >= static_cast<int>(postList.size()))
            return;
        auto& post = postList[static_cast<std::size_t>(indexPath.row)];
        // A pinned topic is marked read in the store and in its object, and its visible cell is
        // greyed right away.
        if (post->postId)
            PostLockedSQL().insertPostId(*post->postId);
        post->isLocked = true;
        if (auto cell = std::dynamic_pointer_cast<PindaoHomeTopCell>(tableView.cellForRowAtIndexPath(indexPath)))
            cell->title->setTextColor(kRead);
        // Remembered so a delete reported by the opened page can also remove the pinned copy.
        openedPinnedId_ = post->postId;
        QNPostJumpTool::intoPage(post->postId, indexPath.row, delegate, shared(), "");
        return;
    }
    auto& list = topics();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size()))
        return;
    // A list topic clears the pinned id, so its delete only touches the list.
    openedPinnedId_.reset();
    const auto& post = list[static_cast<std::size_t>(indexPath.row)];
    QNPostJumpTool::intoPage(post->postId, indexPath.row, delegate, shared(), post->postUrl.value_or(""));
}

void PindaoIndexViewController::clickedPostManagerBtn(pf::Button& button)
{
    auto host = button.superview();
    if (!host)
        return;
    // Both the button's frame and the host's bounds are in the host's coordinates, which is why
    // centre.y is taken off again after converting to the window.
    const pf::Rect frame = button.frame();
    const pf::Point centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    const pf::Point inWindow = host->convertPointToView(centre, nullptr);
    const double h = host->bounds().size.height;
    // The bar's top-right corner: 10 points right of the button's centre, at the row's foot
    // less the bar's height.
    const pf::Point origin{inWindow.x + 10, inWindow.y - centre.y + h - 33};
    auto& list = topics();
    if (button.tag() < 0 || button.tag() >= static_cast<int>(list.size()))
        return;
    // The topic is remembered by id rather than row, so the bar's choice still finds it after a
    // reply reorders the list.
    barTopicId_ = list[static_cast<std::size_t>(button.tag())]->postId.value_or("");
    auto bar = ReplyManagerView::initWithButtonTitles({channels::alone("赞"), channels::alone("收藏"), channels::alone("举报")},
                                                      self<ReplyManagerViewDelegate>(), origin);
    bar->setTag(button.tag());
    bar->show();
}

void PindaoIndexViewController::replyManagerView(ReplyManagerView& menu, const std::string& title)
{
    // A reply that came while the bar was open may have replaced the rows under it.
    auto& list = topics();
    // A topic that is no longer in the list ends the choice quietly.
    const auto row = rowOfTopic(list, barTopicId_);
    if (!row)
        return;
    const auto post = list[*row];
    const std::string id = post->postId.value_or("");
    // The answer's toast is the request's own: it keeps the page until it has shown.
    auto toast = [me = self<PindaoIndexViewController>()](bool, const std::string& message, const std::optional<TopicActionError>&) {
        Praise::hudShowTextOnly(message, me);
    };
    if (title == channels::alone("赞")) {
        QNPraise::praiseWithKindId(id, post->uid.value_or(""), VelmoUtil::getUdidStr(), QNPraise::kTopic, toast);
    } else if (title == channels::alone("收藏")) {
        QNCollection::collectionWithKindId(id, post->uid.value_or(""), VelmoUtil::getUdidStr(), 1, toast);
    } else if (title == channels::alone("举报")) {
        // Kept in a member so the report lives while it runs.
        report = ReportPost::initWithWithPostId(id, post->uid.value_or(""), "1", shared());
        report->startReport();
    }
}

std::optional<std::size_t> PindaoIndexViewController::rowOfReportedTopic(const PostViewController& page, std::int64_t index)
{
    auto& list = topics();
    const std::string id = page.postID.value_or("");
    // The reported index is trusted only if the topic there still has the page's id. Example:
    // index 4 after a refresh moved the topic to row 7 falls through to the search by id.
    if (!id.empty() && index >= 0 && index < static_cast<std::int64_t>(list.size()) &&
        list[static_cast<std::size_t>(index)]->postId.value_or("") == id)
        return static_cast<std::size_t>(index);
    return rowOfTopic(list, id);
}

void PindaoIndexViewController::postViewControllerWithIndex(PostViewController& page, std::int64_t index, const Post* counts)
{
    const auto row = rowOfReportedTopic(page, index);
    if (!row)
        return;
    // Counts are copied only when sent, but the table reloads either way.
    if (counts)
        topics()[*row]->takeCounts(*counts);
    tableView()->reloadData();
}

void PindaoIndexViewController::postViewControllerDeleteWithIndex(PostViewController& page, std::int64_t index)
{
    const auto row = rowOfReportedTopic(page, index);
    bool changed = false;
    if (row) {
        auto& list = topics();
        // Erases through the reference topics() returns, so the row disappears from the live list.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*row));
        changed = true;
    }
    // Pinned topics are removed by id only when the deleted page was opened from the pinned
    // section, and the table reloads only if some row went away.
    if (openedPinnedId_ && openedPinnedId_ == page.postID) {
        const auto id = *openedPinnedId_;
        const auto pinned = std::remove_if(postList.begin(), postList.end(),
                                           [&](const std::shared_ptr<Post>& p) { return p->postId == id; });
        changed = changed || pinned != postList.end();
        postList.erase(pinned, postList.end());
    }
    if (changed)
        tableView()->reloadData();
}
