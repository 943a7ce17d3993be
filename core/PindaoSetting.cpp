/*
 * Turns a channel's posting-rule bits into their titles.
 */
#include "core/PindaoSetting.h"

#include <utility>

std::string PindaoSetting::pindaoSettingTitleByValue(std::int64_t value)
{
    static const std::pair<std::int64_t, const char*> rules[] = {
        {1, "匿名"}, {2, "图片"}, {4, "语音"}, {8, "管理员"}, {16, "保护"},
    };
    std::string titles;
    for (const auto& [bit, title] : rules) {
        // Example: value 5 sets bits 1 and 4, giving the first and third titles joined by a comma;
        // bits above 16 are ignored.
        if (value & bit) {
            if (!titles.empty())
                titles += ",";
            titles += title;
        }
    }
    return titles;
}
