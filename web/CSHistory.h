#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// The reading history: the topics and channels the user opened, newest first, one entry per
// id and kind, kept in the documents folder across launches. An entry is a dictionary of
// "id" (number), "title", "kind" ("话题" or "频道") and "time" (seconds since 1970).
// Every call reads the file afresh: nothing is held in memory between calls.
class CSHistory {
public:
    // Entries stamped now; none when the id or the title is missing.
    static std::optional<pf::Json> getPostLog(const pf::Json& postId, const std::optional<std::string>& title);
    static std::optional<pf::Json> getPindaoLog(const pf::Json& pindaoId, const std::optional<std::string>& name);

    // Puts the entry first (dropping the same one further down) and saves; false for none.
    static bool addCSLog(const std::optional<pf::Json>& log);
    static bool hasCSLog(const std::optional<pf::Json>& log);
    static bool isPostCS(const pf::Json& log);
    static bool isPindaoCS(const pf::Json& log);

    // The stored list; empty when the file is missing, unreadable or empty.
    static pf::Json getCSHistors();
    static bool saveLog(const pf::Json& list);
    // Removes the first entry of `list` that is the same as `log`; true when one went.
    static bool delMutiSaveLog(pf::Json& list, const pf::Json& log);

    // Both have an id and a kind, the ids agree as whole integers and the kinds as texts.
    static bool isSameLog(const pf::Json& a, const pf::Json& b);
    static std::string filePath();
};
