#pragma once

#include <string>

// The language the user chose inside the application and the strings table of that language.
// Every visible text is written in Chinese in the code and looked up here with that text as the
// key; a text the table lacks shows as the key itself.
class YTLocalizable {
public:
    // The text for `key` in the chosen language, or `key` itself when the table has none.
    static std::string localized(const std::string& key);
};
