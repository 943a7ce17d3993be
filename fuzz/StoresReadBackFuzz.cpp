// The stores the client reads back at start and on every visit: the reading history, the
// followed-channel file, the home slides and the reply cache. The first byte picks the store and
// whether the rest is its file as it lies on disk (damaged) or a document written into it the
// client's own way (odd content); the readers then take it without failing, and what they
// write back reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channels/PindaoCacher.h"
#include "channels/PindaoFocusSQL.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNVUrlCacher.h"
#include "core/VelmoUtil.h"
#include "fuzz/support/FuzzSupport.h"
#include "home/HotDotSlideView.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "web/CSHistory.h"

namespace {

void history()
{
    CSHistory::getCSHistors();
    if (!CSHistory::addCSLog(CSHistory::getPostLog(7, std::string("湖边的清晨"))))
        return;  // a file that cannot be written stays as it is
    if (!CSHistory::hasCSLog(CSHistory::getPostLog(7, std::string("湖边的清晨"))))
        std::abort();  // what was just added is there
}

void followed()
{
    PindaoCacher::getPindaoList();
    PindaoCacher::isFocused(TAVIMBO_PD, "101");
    PindaoCacher::focusedIds(TAVIMBO_PD);
    if (PindaoCacher::focusPindao(std::string("湖畔闲话"), TAVIMBO_PD, 101, 9002, "") && !PindaoCacher::isFocused(TAVIMBO_PD, "101"))
        std::abort();
    PindaoCacher::unfocusPindao(TAVIMBO_PD, "101");
}

void slides()
{
    auto view = HotDotSlideView::create({0, 0, 320, HotDotSlideView::kHeight});
    view->manyImageSetup();
}

void replyCache()
{
    QNVUrlCacher cache;
    cache.queryByUrlStr("lbbs/new_bbs_posts2#id:101");
    cache.insertUrlStr("lbbs/new_bbs_posts2#id:101", pf::Json{{"ret", 1}});
    cache.queryByUrlStr("lbbs/new_bbs_posts2#id:101");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const bool asDocument = mode & 0x10;
    const std::string bytes(input.rest());
    const std::string followedFile = pf::Home::documentPath(PindaoFocusSQL::fileNameForUid(VelmoUtil::getUdidStr()));
    switch (mode % 4) {
    case 0:
        if (auto document = asDocument ? pf::json::parse(bytes) : std::nullopt)
            CSHistory::saveLog(*document);
        else
            pf::file::write(CSHistory::filePath(), bytes, pf::file::Write::Plain);
        history();
        break;
    case 1:
        if (auto document = asDocument ? pf::json::parse(bytes) : std::nullopt)
            PindaoFocusSQL::archiveListWithDic(*document, VelmoUtil::getUdidStr());
        else
            pf::file::write(followedFile, bytes, pf::file::Write::Plain);
        followed();
        break;
    case 2:
        if (auto document = asDocument ? pf::json::parse(bytes) : std::nullopt)
            ArchiverAndUnarchiver().archiverPath(HotDotSlideView::archivePath(), *document, "lanternDict");
        else
            pf::file::write(HotDotSlideView::archivePath(), bytes, pf::file::Write::Plain);
        slides();
        break;
    default:
        pf::file::write(pf::Home::documentPath("UrlCacher.db"), bytes, pf::file::Write::Plain);
        replyCache();
        break;
    }
    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    // The next input starts from no stores at all.
    for (const std::string& path : {CSHistory::filePath(), followedFile, followedFile + ".pending",
                                    HotDotSlideView::archivePath(), pf::Home::documentPath("UrlCacher.db")})
        pf::file::remove(path);
    return 0;
}
