#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// The followed-channel files: one keyed archive per user id in the documents folder,
// "PindaoFocus-<id>", whose root key "PindaoFocus" holds the document {"ret", "list"}. Beside
// each file may sit its "not uploaded" mark, "PindaoFocus-<id>.pending": the document itself
// goes to the server exactly as it is stored, so the mark never lives inside it.
//
// Only PindaoCacher reads and writes these files.
class PindaoFocusSQL {
public:
    static std::shared_ptr<PindaoFocusSQL> sharedManager();

    // The user's document; none when there is no file, it cannot be read, it holds no map, or
    // its "list" is not an array.
    std::optional<pf::Json> queryListByUid(const std::string& uid) const;
    // Writes `document` as the user's whole file (atomically). A file that exists but reads as
    // no document is kept aside first, never overwritten. False when the write failed.
    bool insertUid(const std::string& uid, const pf::Json& document);

    static std::optional<pf::Json> unarchiveListWithUid(const std::string& uid);
    static std::optional<pf::Json> unarchiveListWithFileName(const std::string& fileName);
    static bool archiveListWithDic(const pf::Json& document, const std::string& uid);
    static bool archiveListWithDicAndFileName(const pf::Json& document, const std::string& fileName);

    // "PindaoFocus-%ld" of the id's integer value.
    static std::string fileNameForUid(const std::string& uid);

    // The "not uploaded" mark of a user's list.
    bool isMarked(const std::string& uid) const;
    void setMark(const std::string& uid);
    void clearMark(const std::string& uid);

private:
    PindaoFocusSQL() = default;
};
