// The stores the client reads back as it starts: the weather cache, the home tabs' two lists,
// the session store, the read marks and the vendor identifier file. The first byte picks the
// store and whether the rest is its file as it lies on disk (damaged) or a document the client
// stores its own way (odd content: the weather reply, the tabs' items, the session reply); the
// reader takes it without failing, and what it writes afterwards reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/NetRequest.h"
#include "core/PostLockedSQL.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "fuzz/support/FuzzSupport.h"
#include "home/NaviPindao.h"
#include "home/WeatherView.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VendorIdentifier.h"

namespace {

std::string vendorFile()
{
    return pf::file::join(pf::Home::preferences(), "identifierForVendor");
}

void weather(const std::string& reply)
{
    // The button shows the cache at once, then stores what its request is answered and shows
    // that (a refusal leaves the cache as it was).
    NetRequest::setReplySource([&reply](const std::string&, const auto&) { return reply; });
    auto view = WeatherView::create({0, 0, 60, 20});
    pf::RunLoop::main().runUntilIdle();
    view->layoutIfNeeded();
    NetRequest::setReplySource(nullptr);
}

void homeTabs()
{
    const auto display = NaviPindao::unarchiverDisplayList();
    const auto hidden = NaviPindao::unarchiverDeleteList();
    NaviPindao::archiveDisplayList(display);
    if (NaviPindao::unarchiverDisplayList().size() != display.size())
        std::abort();  // what was read and written again reads back whole
    (void)hidden;
}

void session()
{
    SQLDataBase store;
    store.query();
    VelmoUtil::getUdidStr();
    VelmoUtil::hasSessionId();
    VelmoUtil::isLogined();
    if (store.updateValue("sess-1", "session_id") && store.queryWithCondition("session_id") != "sess-1")
        std::abort();
}

void readMarks()
{
    PostLockedSQL marks;
    marks.isExistingByPostId("101");
    marks.removeCacher();
    marks.insertPostId("102");
    marks.isExistingByPostId("102");
}

void vendor()
{
    const std::string id = pf::VendorIdentifier::identifierForVendor();
    if (id.size() != 36 || id != pf::VendorIdentifier::identifierForVendor())
        std::abort();  // an upper-case UUID, the same at every ask
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    // Each input is one start of the client: its stores lie in a folder no earlier input used,
    // so that they are read as a store is read at start, not as one this process used before.
    static std::uint64_t runs = 0;
    const std::string root = pf::file::join(pf::fuzz::home(), "run-" + std::to_string(++runs));
    pf::Home::setRoot(root);
    pf::fuzz::Input input(data, size);
    const std::uint8_t first = input.byte();
    const std::uint8_t mode = first % 6;
    const std::string bytes(input.rest());
    const std::optional<pf::Json> document = first & 0x80 ? pf::json::parse(bytes) : std::nullopt;
    const std::string files[] = {WeatherView::cachePath(),
                                 pf::Home::documentPath(NaviPindao::displayListFileName()),
                                 pf::Home::documentPath(NaviPindao::deleteListFileName()),
                                 pf::Home::documentPath("userSqliteDv.db"),
                                 pf::Home::documentPath("PostLockedSqlite.db"),
                                 vendorFile()};
    if (!document)
        pf::file::write(files[mode], bytes, pf::file::Write::Plain);
    else if (mode == 1 || mode == 2)
        NaviPindao::archiveListWithNaviPindaoArr(NaviPindao::naviPindaoArrWithArr(*document),
                                                 mode == 1 ? NaviPindao::displayListFileName() : NaviPindao::deleteListFileName());
    else if (mode == 3)
        SQLDataBase().save(*document);
    switch (mode) {
    case 0: weather(document ? document->dump() : R"({"ret":0})"); break;
    case 1:
    case 2: homeTabs(); break;
    case 3: session(); break;
    case 4: readMarks(); break;
    default: vendor(); break;
    }
    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    pf::file::removeAll(root);
    return 0;
}
