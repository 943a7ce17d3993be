/*
 * Stores each user's followed-channel document as a keyed archive in the documents folder. A
 * separate marker file beside it flags that list as not uploaded, and only the marker's presence
 * matters. Both paths come from fileNameForUid, so the archive and its mark for one uid sit side
 * by side. The shared manager holds no state of its own; every call goes to the files.
 */
#include "channels/PindaoFocusSQL.h"

#include "core/ArchiverAndUnarchiver.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

namespace {

constexpr const char* kArchiveKey = "PindaoFocus";
constexpr const char* kMarkSuffix = ".pending";

std::string markPath(const std::string& uid)
{
    // The mark is the user's archive name with .pending appended, e.g. PindaoFocus-42.pending for
    // the archive PindaoFocus-42.
    return pf::Home::documentPath(PindaoFocusSQL::fileNameForUid(uid) + kMarkSuffix);
}

}  // namespace

std::shared_ptr<PindaoFocusSQL> PindaoFocusSQL::sharedManager()
{
    static std::shared_ptr<PindaoFocusSQL> manager;
    // Registers the reset hook once, on the first call; after a process reset, the next call
    // builds a fresh manager.
    static const bool resets = [] {
        pf::ProcessState::onReset("PindaoFocusSQL", [] { manager.reset(); });
        return true;
    }();
    (void)resets;
    if (!manager)
        manager = std::shared_ptr<PindaoFocusSQL>(new PindaoFocusSQL());
    return manager;
}

std::string PindaoFocusSQL::fileNameForUid(const std::string& uid)
{
    // The uid goes through the JSON integer reading, so the file name holds its integer value
    // rather than the text as given.
    return "PindaoFocus-" + std::to_string(pf::json::intValue(pf::Json(uid)));
}

std::optional<pf::Json> PindaoFocusSQL::queryListByUid(const std::string& uid) const
{
    auto document = unarchiveListWithUid(uid);
    if (!document || !document->is_object())
        return std::nullopt;
    const pf::Json* list = pf::json::find(*document, "list");
    if (!list || !list->is_array())
        return std::nullopt;
    // The whole document is returned, not just its list, so callers keep ret and any other keys.
    return document;
}

bool PindaoFocusSQL::insertUid(const std::string& uid, const pf::Json& document)
{
    // A file that no longer reads as a list may still hold the user's channels for someone to
    // recover: it goes aside rather than under the new document.
    const std::string path = pf::Home::documentPath(fileNameForUid(uid));
    // Only a file that exists yet fails queryListByUid is moved aside; a missing file or a
    // readable one is simply overwritten.
    if (pf::file::exists(path) && !queryListByUid(uid)) {
        if (auto aside = pf::file::keepAside(path))
            pf::Log::warning("a damaged followed-channel list was kept aside as %s", aside->c_str());
    }
    return archiveListWithDic(document, uid);
}

std::optional<pf::Json> PindaoFocusSQL::unarchiveListWithUid(const std::string& uid)
{
    return unarchiveListWithFileName(fileNameForUid(uid));
}

std::optional<pf::Json> PindaoFocusSQL::unarchiveListWithFileName(const std::string& fileName)
{
    return pf::KeyedArchive::unarchiveJson(pf::Home::documentPath(fileName), kArchiveKey);
}

bool PindaoFocusSQL::archiveListWithDic(const pf::Json& document, const std::string& uid)
{
    return archiveListWithDicAndFileName(document, fileNameForUid(uid));
}

bool PindaoFocusSQL::archiveListWithDicAndFileName(const pf::Json& document, const std::string& fileName)
{
    if (!ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(fileName), document, kArchiveKey)) {
        pf::Log::error("the followed-channel list %s could not be written", fileName.c_str());
        return false;
    }
    return true;
}

bool PindaoFocusSQL::isMarked(const std::string& uid) const
{
    // Only the mark's existence counts; its content is never read.
    return pf::file::exists(markPath(uid));
}

void PindaoFocusSQL::setMark(const std::string& uid)
{
    if (!pf::file::write(markPath(uid), "1"))
        pf::Log::error("the followed-channel list of a user could not be marked as not uploaded");
}

void PindaoFocusSQL::clearMark(const std::string& uid)
{
    pf::file::remove(markPath(uid));
}
