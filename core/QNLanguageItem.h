#pragma once

#include <string>

// One row of the language picker.
class QNLanguageItem {
public:
    std::string language;  // the language code ("zh-Hans", "en", "bo-CN")
    bool isSelected = false;
};
