/*
 * Compares the session store's current phone_uid with the one captured at construction, and logs
 * and answers false when another user has taken over since.
 */
#include "core/AskedFor.h"

#include "core/VelmoUtil.h"
#include "platform/foundation/Log.h"

AskedFor::AskedFor() : uid_(VelmoUtil::getUdidStr()) {}

bool AskedFor::stillFor() const
{
    const std::string now = VelmoUtil::getUdidStr();
    if (now == uid_)
        return true;
    pf::Log::info("an answer asked for user %s came when %s was current; it is left", uid_.c_str(), now.c_str());
    return false;
}

bool AskedFor::noOtherSignedIn() const
{
    return !VelmoUtil::isLogined() || stillFor();
}
