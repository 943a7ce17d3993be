#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/QNAd.h"
#include "core/QNLocation.h"
#include "core/QNTab.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/Color.h"

namespace pf {
class ViewController;
}

// The settings of this community: the document the server supplies (bottom tabs, theme colour,
// home channels, advert, the words for channel and following, languages, switches), kept per
// application version with the property list's default as fallback, plus a few run-time values
// every screen reads (the device position and place).
class QNAppSetting {
public:
    static QNAppSetting& standardSetting();

    // Reads the stored document once and applies every setting. Its addresses on the server it
    // came from (the advert's target, a web tab's page) are taken on the server in use.
    void updateData();
    // Re-reads the stored document and applies the validation-code switch only.
    void updateRunData();

    // The stored document of this version; stores the property-list default first when there is
    // none yet. nullopt for an empty archive (a default that did not parse).
    static std::optional<pf::Json> sd_json();
    static bool isAppSettingFileExist();
    // "AppSetting" followed by the build's three version values.
    static std::string appSettingFileName();
    // The first item of the document's "list" whose "key" is `key`; nullptr when none.
    static const pf::Json* jsonForkey(const std::string& key, const pf::Json& document);
    // Fetches the document and, when the server gives a valid one, stores it. The completion
    // is always called: true when a new document was stored.
    static void requestJsonCompletion(std::function<void(bool)> completion);
    // The same, applying the validation-code switch on success.
    static void requestJson();
    static bool sd_isOpenValidateCode();

    // The document's settings.
    const std::optional<pf::Color>& themeColor() const { return themeColor_; }
    // The theme colour, or the community's default when the settings carry none.
    pf::Color themeColorOrDefault() const { return themeColor_.value_or(pf::Color::defaultTheme()); }
    const std::vector<QNTab>& tabs() const { return tabs_; }
    const pf::Json& hotNaviList() const { return hotNaviList_; }
    int naviCellStyle() const { return naviCellStyle_; }
    bool isOpenValidateCode() const { return isOpenValidateCode_; }
    bool isCreatePindaoLimit() const { return isCreatePindaoLimit_; }
    const std::optional<QNAd>& ad() const { return ad_; }
    const std::string& unfocusName() const { return unfocusName_; }
    const std::string& focusName() const { return focusName_; }
    const std::string& pindaoName() const { return pindaoName_; }
    bool isOpenLanguages() const { return isOpenLanguages_; }
    const std::vector<std::string>& languages() const { return languages_; }
    bool isOpenAnonymity() const { return isOpenAnonymity_; }

    // Run-time values.
    bool isOpenPindaoKind() const { return openPindaoKind_; }
    void setOpenPindaoKind(bool open) { openPindaoKind_ = open; }
    double latitude() const { return latitude_; }
    void setLatitude(double latitude) { latitude_ = latitude; }
    double longitude() const { return longitude_; }
    void setLongitude(double longitude) { longitude_ = longitude; }
    // "%.6f" of the position, as requests send it.
    std::string latitudeStr() const;
    std::string longitudeStr() const;
    const std::string& address() const { return address_; }
    void setAddress(const std::string& address) { address_ = address; }
    const std::shared_ptr<QNLocation>& loca() const { return loca_; }
    void setLoca(std::shared_ptr<QNLocation> loca) { loca_ = std::move(loca); }
    std::shared_ptr<pf::ViewController> postController() const { return postController_.lock(); }
    void setPostController(const std::shared_ptr<pf::ViewController>& controller) { postController_ = controller; }
    const pf::Json& json() const { return json_; }

    // Back to the state of a fresh process (tests).
    void reset();

private:
    QNAppSetting() = default;
    void apply(const pf::Json& document);

    std::optional<pf::Color> themeColor_;
    std::vector<QNTab> tabs_;
    pf::Json hotNaviList_;
    int naviCellStyle_ = 0;
    bool isOpenValidateCode_ = false;
    bool isCreatePindaoLimit_ = false;
    std::optional<QNAd> ad_;
    std::string unfocusName_;
    std::string focusName_;
    std::string pindaoName_;
    bool isOpenLanguages_ = false;
    std::vector<std::string> languages_;
    bool isOpenAnonymity_ = false;

    bool openPindaoKind_ = false;
    double latitude_ = 0;
    double longitude_ = 0;
    std::string address_;
    std::shared_ptr<QNLocation> loca_;
    std::weak_ptr<pf::ViewController> postController_;
    pf::Json json_ = pf::Json::object();
};
