#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Json.h"

// One home tab: the server names it in the setting "navigation", the user orders and hides it.
// Two records are the same tab when their ID and name are equal; nothing else identifies one.
// The class operations keep the two lists the home tab is built from: the display list (shown,
// in the user's order) and the hidden list, one archive file each, read afresh every time.
class NaviPindao {
public:
    std::string ID;
    std::string name;
    std::string status;

    bool operator==(const NaviPindao& other) const { return ID == other.ID && name == other.name; }

    // One record per item of "navigation": ID the integer value of "kind_id" ("0" without
    // one), name the text of "kind". An item without a text "kind" names no tab and is skipped.
    static std::vector<NaviPindao> naviPindaoArrWithArr(const pf::Json& items);
    // True when `a` is empty, or when every record of `a` has an equal one in `b`.
    static bool isArr(const std::vector<NaviPindao>& a, const std::vector<NaviPindao>& b);
    // A copy without every record equal to `record`.
    static std::vector<NaviPindao> arrRemove(const std::vector<NaviPindao>& list, const NaviPindao& record);
    // A copy with `record` appended, unless an equal one is already there.
    static std::vector<NaviPindao> arrAdd(const std::vector<NaviPindao>& list, const NaviPindao& record);

    static void archiveDisplayList(const std::vector<NaviPindao>& list);
    static void archiveDeleteList(const std::vector<NaviPindao>& list);
    // Missing or unreadable archives read as empty lists.
    static std::vector<NaviPindao> unarchiverDisplayList();
    static std::vector<NaviPindao> unarchiverDeleteList();
    static void archiveListWithNaviPindaoArr(const std::vector<NaviPindao>& list, const std::string& fileName);
    static std::vector<NaviPindao> unarchiveListWithFileName(const std::string& fileName);
    // The file names carry the build's three version values, so a new build starts afresh.
    static std::string displayListFileName();
    static std::string deleteListFileName();

    // The merge with the server's list, always step 1 then step 2: drop from both lists what the
    // server no longer offers, then append to the display list what neither list holds.
    void removeNoExistNaviPindaoWithNaviPindaoArr(const std::vector<NaviPindao>& server);
    void addNaviPindaoWithNaviPindaoArr(const std::vector<NaviPindao>& server);
};
