#include "core/VelmoUtil.h"

#include "core/SQLDataBase.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Strings.h"

namespace {

std::string stored(const char* key, const char* absent)
{
    return SQLDataBase().queryWithCondition(key).value_or(absent);
}

// Length in UTF-16 code units, the way the stored texts are measured.
std::size_t utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

std::string VelmoUtil::getUdidStr()
{
    return stored("phone_uid", "0");
}

std::string VelmoUtil::getPhoneStr()
{
    return stored("phone", "0");
}

std::string VelmoUtil::getSessionIdStr()
{
    return stored("session_id", "0");
}

std::string VelmoUtil::getSafeMd5Str()
{
    return stored("safe_md5", "null");
}

bool VelmoUtil::hasUdid()
{
    return utf16Length(getUdidStr()) > 2;
}

bool VelmoUtil::hasSessionId()
{
    return utf16Length(getSessionIdStr()) > 2;
}

bool VelmoUtil::isLogined()
{
    return utf16Length(getPhoneStr()) > 2;
}

std::string VelmoUtil::getFriendlyDistance(const pf::Json& metres)
{
    const std::int64_t d = pf::json::intValue(metres);
    if (d <= 100)
        return "100m";
    if (d < 1000)
        return pf::format("%lldm", static_cast<long long>(d / 100 * 100));
    return pf::format("%lldkm", static_cast<long long>(d / 1000));
}

std::uint64_t VelmoUtil::getFileSize(const std::string& path)
{
    return pf::file::size(path).value_or(0);
}
