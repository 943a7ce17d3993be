/*
 * Keeps the home tab lists in two keyed archive files under the documents path, one map per tab
 * with ID, name and a status only when one is set. The server's navigation items become records.
 * The merge reads both archives and rewrites what changes. It relies on operator== comparing only
 * ID and name, so status never decides whether a tab matches.
 */
#include "home/NaviPindao.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

constexpr const char* kRootKey = "NaviPindaos";

bool contains(const std::vector<NaviPindao>& list, const NaviPindao& record)
{
    return std::find(list.begin(), list.end(), record) != list.end();
}

std::string versionedName(const std::string& base)
{
    // A missing bundle key adds nothing, so the name is the base followed by whichever of the
    // three values exist.
    auto value = [](const char* key) { return pf::Bundle::main().string(key).value_or(""); };
    return base + value("app_ver") + value("CFBundleShortVersionString") + value("CFBundleVersion");
}

}  // namespace

std::vector<NaviPindao> NaviPindao::naviPindaoArrWithArr(const pf::Json& items)
{
    std::vector<NaviPindao> out;
    if (!items.is_array())
        return out;
    for (const pf::Json& item : items) {
        const pf::Json* kind = pf::json::find(item, "kind");
        if (!kind || !kind->is_string())
            continue;
        NaviPindao record;
        // Per the header, an item without kind_id gets ID "0", so such items differ only by name.
        record.ID = std::to_string(pf::json::intValue(item, "kind_id"));
        record.name = kind->get<std::string>();
        out.push_back(std::move(record));
    }
    return out;
}

bool NaviPindao::isArr(const std::vector<NaviPindao>& a, const std::vector<NaviPindao>& b)
{
    return std::all_of(a.begin(), a.end(), [&](const NaviPindao& record) { return contains(b, record); });
}

std::vector<NaviPindao> NaviPindao::arrRemove(const std::vector<NaviPindao>& list, const NaviPindao& record)
{
    std::vector<NaviPindao> out;
    std::copy_if(list.begin(), list.end(), std::back_inserter(out), [&](const NaviPindao& r) { return !(r == record); });
    return out;
}

std::vector<NaviPindao> NaviPindao::arrAdd(const std::vector<NaviPindao>& list, const NaviPindao& record)
{
    std::vector<NaviPindao> out = list;
    if (!contains(out, record))
        out.push_back(record);
    return out;
}

std::string NaviPindao::displayListFileName() { return versionedName("NaviPindaoDisplyList"); }
std::string NaviPindao::deleteListFileName() { return versionedName("NaviPindaoDeleteList"); }

void NaviPindao::archiveDisplayList(const std::vector<NaviPindao>& list)
{
    archiveListWithNaviPindaoArr(list, displayListFileName());
}

void NaviPindao::archiveDeleteList(const std::vector<NaviPindao>& list)
{
    archiveListWithNaviPindaoArr(list, deleteListFileName());
}

std::vector<NaviPindao> NaviPindao::unarchiverDisplayList() { return unarchiveListWithFileName(displayListFileName()); }
std::vector<NaviPindao> NaviPindao::unarchiverDeleteList() { return unarchiveListWithFileName(deleteListFileName()); }

void NaviPindao::archiveListWithNaviPindaoArr(const std::vector<NaviPindao>& list, const std::string& fileName)
{
    pf::ArchiveValue::List records;
    for (const NaviPindao& record : list) {
        pf::ArchiveValue::Map fields;
        fields["ID"] = record.ID;
        fields["name"] = record.name;
        // Leaving out an empty status loses nothing, because reading a missing key also yields an
        // empty string.
        if (!record.status.empty())
            fields["status"] = record.status;
        records.emplace_back(std::move(fields));
    }
    // A failed write leaves the previous file; nobody is told.
    pf::KeyedArchive::archive(pf::Home::documentPath(fileName), kRootKey, pf::ArchiveValue(std::move(records)));
}

std::vector<NaviPindao> NaviPindao::unarchiveListWithFileName(const std::string& fileName)
{
    std::vector<NaviPindao> out;
    auto root = pf::KeyedArchive::unarchive(pf::Home::documentPath(fileName), kRootKey);
    // No file, no root key, or a root that is not a list all give an empty list.
    const pf::ArchiveValue::List* records = root ? root->asList() : nullptr;
    if (!records)
        return out;
    auto text = [](const pf::ArchiveValue& fields, const char* key) {
        const pf::ArchiveValue* value = fields.find(key);
        const std::string* s = value ? value->asText() : nullptr;
        return s ? *s : std::string();
    };
    for (const pf::ArchiveValue& fields : *records) {
        // Entries that are not maps are skipped; a map missing any of the three keys still gives a
        // record with that field empty.
        if (!fields.asMap())
            continue;
        out.push_back({text(fields, "ID"), text(fields, "name"), text(fields, "status")});
    }
    return out;
}

void NaviPindao::removeNoExistNaviPindaoWithNaviPindaoArr(const std::vector<NaviPindao>& server)
{
    std::vector<NaviPindao> display = unarchiverDisplayList();
    // The loop walks a copy because display is replaced inside it; each removal is archived at
    // once, so the file follows every step.
    for (const NaviPindao& record : std::vector<NaviPindao>(display)) {
        if (!contains(server, record)) {
            display = arrRemove(display, record);
            archiveDisplayList(display);
        }
    }
    std::vector<NaviPindao> hidden = unarchiverDeleteList();
    // The same pass runs over the hidden list. With server [B, C, D], display [A, B] becomes [B]
    // and hidden [C] stays.
    for (const NaviPindao& record : std::vector<NaviPindao>(hidden)) {
        if (!contains(server, record)) {
            hidden = arrRemove(hidden, record);
            archiveDeleteList(hidden);
        }
    }
}

void NaviPindao::addNaviPindaoWithNaviPindaoArr(const std::vector<NaviPindao>& server)
{
    std::vector<NaviPindao> display = unarchiverDisplayList();
    const std::vector<NaviPindao> hidden = unarchiverDeleteList();
    bool added = false;
    for (const NaviPindao& record : server) {
        if (contains(display, record) || contains(hidden, record))
            continue;
        // Continuing that example, D is in neither list, so display becomes [B, D]; a server tab
        // the user hid stays hidden.
        display.push_back(record);
        added = true;
    }
    // The display archive is rewritten only when something was appended.
    if (added)
        archiveDisplayList(display);
}
