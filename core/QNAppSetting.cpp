#include "core/QNAppSetting.h"
#include "platform/foundation/ProcessState.h"

#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/NetRequestAll.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using pf::Json;

// The setting of `key` when it is a text holding JSON; nullopt otherwise.
std::optional<Json> jsonTextSetting(const Json* item)
{
    if (!item)
        return std::nullopt;
    auto text = pf::json::text(*item, "setting");
    if (!text)
        return std::nullopt;
    return pf::json::parse(*text);
}

const Json* settingOf(const Json* item)
{
    return item ? pf::json::find(*item, "setting") : nullptr;
}

std::int64_t intSetting(const Json* item)
{
    const Json* s = settingOf(item);
    return s ? pf::json::intValue(*s) : 0;
}

// Length in UTF-16 code units, the way the colour rule counts characters.
std::size_t utf16Length(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80)
            n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

std::optional<pf::Color> parseThemeColor(const Json* item)
{
    auto object = jsonTextSetting(item);
    if (!object)
        return std::nullopt;
    auto color = pf::json::text(*object, "color");
    if (!color || utf16Length(*color) != 7)
        return std::nullopt;
    // The first character is a "#" in every document, but whatever it is, it is not a digit.
    std::size_t first = 1;
    while (first < color->size() && (static_cast<unsigned char>((*color)[first]) & 0xC0) == 0x80)
        ++first;
    std::string digits = color->substr(first);
    unsigned value = 0;
    std::size_t used = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            break;
        value = value * 16 + unsigned(d);
        ++used;
    }
    if (used == 0)
        return std::nullopt;
    return pf::Color::rgb255((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 1);
}

std::vector<QNTab> parseTabs(const Json* item)
{
    std::vector<QNTab> tabs;
    auto object = jsonTextSetting(item);
    if (!object)
        return tabs;
    const Json* list = pf::json::find(*object, "tabs");
    if (!list || !list->is_array())
        return tabs;
    for (const Json& element : *list)
        if (element.is_object())
            tabs.push_back(QNTab::tabWithJson(element));
    return tabs;
}

std::optional<QNAd> parseAd(const Json* item)
{
    auto object = jsonTextSetting(item);
    if (!object || !object->is_object())
        return std::nullopt;
    QNAd ad;
    ad.imageID = std::to_string(pf::json::intValue(*object, "img_id"));
    const Json* url = pf::json::find(*object, "url");
    if (url && !url->is_null())
        ad.urlStr = pf::json::describe(*url);
    return ad;
}

// A label setting: a text as it stands, a number in its text form; the localized default
// when the document has none.
std::string labelSetting(const Json* item, const std::string& fallback)
{
    const Json* s = settingOf(item);
    if (!s || s->is_null() || s->is_object() || s->is_array())
        return YTLocalizable::localized(fallback);
    return pf::json::describe(*s);
}

std::string documentPath()
{
    return pf::Home::documentPath(QNAppSetting::appSettingFileName());
}

// The server a stored document came from, kept beside it: its addresses (the advert's target,
// a web tab's page) name that server, and they follow the server in use when the client has
// been pointed at another one since (another --server, a demo server on another port). None
// for the property list's default, whose addresses name the build's own server.
std::string serverKey()
{
    return QNAppSetting::appSettingFileName() + ".server";
}

}  // namespace

QNAppSetting& QNAppSetting::standardSetting()
{
    static QNAppSetting setting;
    static const bool resets = [] {
        pf::ProcessState::onReset("QNAppSetting", [] { setting.reset(); });
        return true;
    }();
    (void)resets;
    return setting;
}

std::string QNAppSetting::appSettingFileName()
{
    auto value = [](const char* key) { return pf::Bundle::main().string(key).value_or("(null)"); };
    return "AppSetting" + value("app_ver") + value("CFBundleShortVersionString") + value("CFBundleVersion");
}

bool QNAppSetting::isAppSettingFileExist()
{
    return pf::file::exists(documentPath());
}

namespace {

// The property list's default document, stored as this version's archive when `store`.
std::optional<Json> defaultDocument(const std::string& path, const std::string& name, bool store)
{
    Json document = nullptr;
    if (auto text = pf::Bundle::main().string("app_setting"))
        document = pf::json::parse(*text).value_or(Json(nullptr));
    if (store) {
        if (!ArchiverAndUnarchiver().archiverPath(path, document, name))
            pf::Log::warning("could not store the default settings");
        pf::UserDefaults::standard().remove(serverKey());
    }
    // Even when it could not be stored, this start uses the default.
    if (document.is_null())
        return std::nullopt;
    return document;
}

}  // namespace

std::optional<Json> QNAppSetting::sd_json()
{
    std::string name = appSettingFileName();
    std::string path = pf::Home::documentPath(name);
    if (pf::file::exists(path)) {
        if (auto document = pf::KeyedArchive::unarchiveJson(path, name)) {
            if (document->is_null())
                return std::nullopt;
            return document;
        }
        // A damaged archive has been kept aside by the reader, and this start is then a first
        // one: the default below, stored anew. One still there (of another form, or one that
        // could not be moved) is not overwritten, but this start uses the default all the same.
        if (pf::file::exists(path))
            return defaultDocument(path, name, false);
    }
    return defaultDocument(path, name, true);
}

const Json* QNAppSetting::jsonForkey(const std::string& key, const Json& document)
{
    const Json* list = pf::json::find(document, "list");
    if (!list || !list->is_array())
        return nullptr;
    for (const Json& item : *list) {
        auto k = pf::json::text(item, "key");
        if (k && *k == key)
            return &item;
    }
    return nullptr;
}

void QNAppSetting::apply(const Json& document)
{
    json_ = document;
    auto item = [&](const char* key) { return jsonForkey(key, json_); };

    themeColor_ = parseThemeColor(item("themecolor"));
    tabs_ = parseTabs(item("tabs"));
    hotNaviList_ = jsonTextSetting(item("navigation")).value_or(Json(nullptr));
    naviCellStyle_ = intSetting(item("style")) == 1 ? 1 : 0;
    isOpenValidateCode_ = item("isOpenValidateCode") && intSetting(item("isOpenValidateCode")) == 0;
    isCreatePindaoLimit_ = pf::json::intValue(json_, "app_status") == 1;
    ad_ = parseAd(item("app_start_ad"));
    const std::string givenBy = pf::UserDefaults::standard().string(serverKey()).value_or("");
    if (ad_)
        ad_->urlStr = ApiUrl::onServerInUse(ad_->urlStr, givenBy);
    for (QNTab& tab : tabs_)
        if (const Json* url = pf::json::find(tab.page, "url"); url && url->is_string())
            tab.page["url"] = ApiUrl::onServerInUse(url->get<std::string>(), givenBy);
    unfocusName_ = labelSetting(item("app_focus_btn_name"), "关注");
    focusName_ = labelSetting(item("app_unfocus_btn_name"), "已关注");
    pindaoName_ = labelSetting(item("app_pindao_name"), "频道");
    {
        const Json* s = settingOf(item("language_offOn"));
        isOpenLanguages_ = s && s->is_string() && pf::json::intValue(*s) != 0;
    }
    {
        languages_.clear();
        const Json* s = settingOf(item("language"));
        if (s && s->is_string())
            languages_ = pf::split(s->get_ref<const std::string&>(), "|");
    }
    isOpenAnonymity_ = !item("isOpenAnonymity") || intSetting(item("isOpenAnonymity")) != 0;
    json_ = Json::object();
}

void QNAppSetting::updateData()
{
    apply(sd_json().value_or(Json::object()));
}

bool QNAppSetting::sd_isOpenValidateCode()
{
    auto document = sd_json();
    if (!document)
        return false;
    const Json* item = jsonForkey("isOpenValidateCode", *document);
    return item && intSetting(item) == 0;
}

void QNAppSetting::updateRunData()
{
    isOpenValidateCode_ = sd_isOpenValidateCode();
}

void QNAppSetting::requestJsonCompletion(std::function<void(bool)> completion)
{
    NetRequestAll::requestAppSetting([completion = std::move(completion),
                                      server = ApiUrl::serverRootStr()](const std::optional<Json>& reply) {
        bool stored = false;
        if (reply && pf::json::intValue(*reply, "ret") != 0) {
            std::string name = appSettingFileName();
            stored = ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), *reply, name);
            if (stored)
                pf::UserDefaults::standard().setString(serverKey(), server);
            else
                pf::Log::warning("could not store the fetched settings");
        }
        if (completion)
            completion(stored);
    });
}

void QNAppSetting::requestJson()
{
    requestJsonCompletion([](bool ok) {
        if (ok)
            standardSetting().updateRunData();
    });
}

std::string QNAppSetting::latitudeStr() const
{
    return pf::decimalText(latitude_, 6);
}

std::string QNAppSetting::longitudeStr() const
{
    return pf::decimalText(longitude_, 6);
}

void QNAppSetting::reset()
{
    *this = QNAppSetting();
}
