#include "core/YTLocalizable.h"

std::string YTLocalizable::localized(const std::string& key)
{
    return key;
}
