/*
 * Keeps the in-app language in places that must agree. load sets both the process-wide code used
 * for lookups and the bundle's language, and the chosen code is also stored in user defaults.
 * Start-up seeds the store with Chinese when it is empty and then loads the stored code.
 * setUserlanguage loads a code and then stores it. A process reset returns both loaded values to
 * Chinese.
 */
#include "core/YTLocalizable.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Strings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kLanguageKey = "userLanguage";
constexpr const char* kChinese = "zh-Hans";

std::string& loadedLanguage()
{
    static std::string language = kChinese;
    static const bool resets = [] {
        pf::ProcessState::onReset("YTLocalizable.language", [] { language = kChinese; pf::Bundle::main().setLanguage(kChinese); });
        return true;
    }();
    (void)resets;
    return language;
}

void load(const std::string& code)
{
    loadedLanguage() = code;
    pf::Bundle::main().setLanguage(code);
}

}  // namespace

std::string YTLocalizable::localized(const std::string& key)
{
    return pf::Bundle::main().localizedString(key, loadedLanguage());
}

std::string YTLocalizable::alone(const std::string& key)
{
    // Trims the translation, dropping the joining blank at its end.
    return pf::trim(localized(key));
}

std::string YTLocalizable::bundle()
{
    return loadedLanguage();
}

void YTLocalizable::initUserLanguageToChinese()
{
    auto& defaults = pf::UserDefaults::standard();
    const auto stored = defaults.string(kLanguageKey);
    // An empty stored code counts as none, as userLanguage also treats it.
    if (!stored || stored->empty()) {
        defaults.setString(kLanguageKey, kChinese);
        defaults.synchronize();
    }
    load(userLanguage());
}

std::string YTLocalizable::userLanguage()
{
    const auto stored = pf::UserDefaults::standard().string(kLanguageKey);
    return stored && !stored->empty() ? *stored : kChinese;
}

void YTLocalizable::setUserlanguage(const std::string& code)
{
    load(code);
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString(kLanguageKey, code);
    defaults.synchronize();
}
