#pragma once

#include <string>

// The language the user chose inside the application ("zh-Hans", "en", "bo-CN"; user defaults
// key "userLanguage") and the strings of that language. Every visible text is written in
// Chinese in the code and looked up here with that text as the key.
class YTLocalizable {
public:
    // The text for `key` in the loaded language; the key itself when the language's tables
    // lack it (or the language has no folder), so missing translations show the Chinese text.
    static std::string localized(const std::string& key);
    // The text for `key` where it stands on its own. A language that sets blanks between words
    // writes a text that other words join with a blank at that end (" fans" after the channel
    // word); on its own it shows none.
    static std::string alone(const std::string& key);
    // The language whose strings are loaded ("zh-Hans" until one is loaded).
    static std::string bundle();

    // At start-up: stores "zh-Hans" when no language is stored yet, then loads the stored one.
    static void initUserLanguageToChinese();
    // The stored code ("zh-Hans" when none is stored).
    static std::string userLanguage();
    // Loads the language, then stores it (written out at once).
    static void setUserlanguage(const std::string& code);
};
