/*
 * Locates and reads the app's resource folder. The folder path is chosen on first use and kept.
 * The property list and each language's merged strings table are read lazily and cached, and
 * setResourcePath drops both caches so later calls read from the new folder. Names and language
 * codes are checked before they are joined into paths, so lookups stay below the folder. Failures
 * give an empty object, nullopt or the key itself.
 */
#include "platform/foundation/Bundle.h"

#include <cstdlib>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

#ifndef PF_DEFAULT_RESOURCE_DIR
// Used only when the build defines no folder and COMMUNITY_RESOURCES is unset or empty.
#define PF_DEFAULT_RESOURCE_DIR "resources"
#endif

namespace pf {

namespace {

std::optional<Json> readJsonObject(const std::string& path)
{
    // An unreadable file gives nullopt with no warning; only a parse failure or a non-object value
    // is logged.
    auto bytes = file::read(path);
    if (!bytes)
        return std::nullopt;
    auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->is_object()) {
        Log::warning("resource %s is not a JSON object; ignored", path.c_str());
        return std::nullopt;
    }
    return parsed;
}

// A name that stays inside its folder: resources are looked up by name, never by path.
bool isPlainName(std::string_view name)
{
    // "en" passes, while "a/b", "." and ".." fail.
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// A relative path below the resource folder ("demo/topics.json"): no leading "/", no "..".
bool isInsidePath(std::string_view path)
{
    if (path.empty() || path[0] == '/')
        return false;
    // "demo/topics.json" passes and "a/../b" fails; a "." piece is not rejected here.
    for (const auto& piece : split(path, "/"))
        if (piece == "..")
            return false;
    return true;
}

}  // namespace

Bundle& Bundle::main()
{
    // A function-local static, built on its first call.
    static Bundle bundle;
    return bundle;
}

const std::string& Bundle::resourcePath()
{
    if (!path_) {
        const char* env = std::getenv("COMMUNITY_RESOURCES");
        // The environment is read once; an empty value counts as unset, and later changes are
        // ignored until setResourcePath.
        path_ = env && *env ? std::string(env) : std::string(PF_DEFAULT_RESOURCE_DIR);
    }
    return *path_;
}

void Bundle::setResourcePath(const std::string& path)
{
    path_ = path;
    info_.reset();
    tables_.clear();
}

const Json& Bundle::infoDictionary()
{
    if (!info_) {
        auto parsed = readJsonObject(file::join(resourcePath(), "Info.json"));
        // A missing or damaged list is cached as an empty object, so it is not read again until
        // setResourcePath.
        info_ = parsed ? std::move(*parsed) : Json::object();
    }
    return *info_;
}

const Json* Bundle::object(std::string_view key)
{
    return json::find(infoDictionary(), key);
}

std::optional<std::string> Bundle::string(std::string_view key)
{
    const Json* v = object(key);
    return v ? json::scalarText(*v) : std::nullopt;
}

void Bundle::setLanguage(const std::string& language)
{
    language_ = language;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view extension)
{
    return pathForResource(name, extension, language_);
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view extension,
                                                   const std::string& language)
{
    std::string fileName(name);
    if (!extension.empty()) {
        // "png" and ".png" are treated alike, and a name that already ends in the extension is not
        // extended: ("a.png", "png") stays "a.png", while ("a", "png") becomes "a.png".
        std::string ext = extension[0] == '.' ? std::string(extension.substr(1)) : std::string(extension);
        if (!hasSuffix(fileName, "." + ext))
            fileName += "." + ext;
    }
    // Checked after the extension is added, so the final file name is what must stay inside the
    // folder.
    if (!isInsidePath(fileName))
        return std::nullopt;
    // A language that is not a plain name skips its folder but still lets the root be searched.
    if (!language.empty() && isPlainName(language)) {
        std::string localized = file::join(file::join(resourcePath(), language + ".lproj"), fileName);
        // A directory with the right name does not count as a resource.
        if (file::exists(localized) && !file::isDirectory(localized))
            return localized;
    }
    std::string root = file::join(resourcePath(), fileName);
    if (file::exists(root) && !file::isDirectory(root))
        return root;
    return std::nullopt;
}

bool Bundle::hasLanguage(const std::string& language)
{
    return isPlainName(language) && file::isDirectory(file::join(resourcePath(), language + ".lproj"));
}

const std::map<std::string, std::string>& Bundle::table(const std::string& language)
{
    auto found = tables_.find(language);
    if (found != tables_.end())
        return found->second;
    // The entry is created before it is filled, so a bad or missing language is also cached, as an
    // empty table.
    std::map<std::string, std::string>& merged = tables_[language];
    if (!isPlainName(language))
        return merged;
    std::string folder = file::join(resourcePath(), language + ".lproj");
    // Tables in name order; a key in two tables keeps the first table's translation.
    for (const auto& name : file::list(folder)) {
        if (!hasSuffix(name, ".json"))
            continue;
        auto table = readJsonObject(file::join(folder, name));
        if (!table)
            continue;
        // Values that are not text are skipped; emplace never overwrites a key taken from an
        // earlier table.
        for (auto it = table->begin(); it != table->end(); ++it)
            if (it.value().is_string())
                merged.emplace(it.key(), it.value().get<std::string>());
    }
    return merged;
}

std::string Bundle::localizedString(const std::string& key, const std::string& language)
{
    const auto& t = table(language);
    auto it = t.find(key);
    return it == t.end() ? key : it->second;
}

}  // namespace pf
