#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace pf {

// The application's resources: the property list (resources/Info.json, a JSON object), the
// strings tables (resources/<lang>.lproj/<table>.json, each a JSON object from the Chinese
// text to its translation; all tables of a language folder are merged) and resource files
// looked up by name.
//
// The folder is the build's PF_DEFAULT_RESOURCE_DIR, overridden by the environment variable
// COMMUNITY_RESOURCES or by setResourcePath (tests). Main thread only.
class Bundle {
public:
    static Bundle& main();

    const std::string& resourcePath();
    // Also forgets the property list and the strings tables read so far.
    void setResourcePath(const std::string& path);

    // The property list, read once; an empty object when missing or damaged.
    const Json& infoDictionary();
    // The value under `key`; nullptr when missing.
    const Json* object(std::string_view key);
    // A text value as it is, a number or boolean in its text form; nullopt otherwise.
    std::optional<std::string> string(std::string_view key);

    // The language folder searched first by pathForResource ("zh-Hans", "en", "bo-CN"); empty:
    // the root only.
    void setLanguage(const std::string& language);
    const std::string& language() const { return language_; }

    // Path of an existing resource file: `name` with `extension` (which may be empty, or
    // already part of `name`), looked up in <language>.lproj/ first, then in the root.
    // nullopt when neither has it.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view extension = "");
    std::optional<std::string> pathForResource(std::string_view name, std::string_view extension,
                                               const std::string& language);

    // The translation of `key` in `language`; the key itself when no table of that language
    // has it (or the language folder is missing).
    std::string localizedString(const std::string& key, const std::string& language);
    // Whether the language folder exists.
    bool hasLanguage(const std::string& language);

private:
    Bundle() = default;
    const std::map<std::string, std::string>& table(const std::string& language);

    std::optional<std::string> path_;
    std::optional<Json> info_;
    std::string language_;
    std::map<std::string, std::map<std::string, std::string>> tables_;
};

}  // namespace pf
