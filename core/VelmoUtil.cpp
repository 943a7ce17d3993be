/*
 * Reads the session identity from the SQL store, each key with its own fallback text, and derives
 * the logged-in tests from the UTF-16 length of those texts. It also shows a plain alert and
 * formats distances.
 */
#include "core/VelmoUtil.h"

#include "core/SQLDataBase.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Strings.h"
#include "platform/text/Utf16.h"
#include "platform/ui/AlertView.h"

namespace {

std::string stored(const char* key, const char* absent)
{
    return SQLDataBase().queryWithCondition(key).value_or(absent);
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
    // The "0" fallback has length 1, so a missing value fails the test. Lengths count UTF-16
    // units, not bytes.
    return pf::utf16::length(getUdidStr()) > 2;
}

bool VelmoUtil::hasSessionId()
{
    return pf::utf16::length(getSessionIdStr()) > 2;
}

bool VelmoUtil::isLogined()
{
    return pf::utf16::length(getPhoneStr()) > 2;
}

void VelmoUtil::showMsg(const std::string& message, const std::string& title)
{
    pf::AlertView::create(title, message, {}, YTLocalizable::localized("取消"), {YTLocalizable::localized("确定")})
        ->show();
}

std::string VelmoUtil::getFriendlyDistance(const pf::Json& metres)
{
    const std::int64_t d = pf::json::intValue(metres);
    // A distance of 100 or less gives "100m", 456 gives "400m", and 2500 gives "2km"; hundreds and
    // kilometres are cut, not rounded.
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
