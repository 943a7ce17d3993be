// The replies that sign a user in or out of the device: a log-in, a registration, the news poll
// and the version offer it carries, and the device's own registration and session, the first
// of which is stored whole. The first byte picks the reader, the rest is the reply; whatever it
// holds, each either takes it or refuses it, and the store stays readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "core/NetRequest.h"
#include "core/NotifyCenter.h"
#include "core/SQLDataBase.h"
#include "core/UpdateSoftware.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "users/UserSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte() % 6;
    const auto reply = pf::json::parse(input.rest());
    if (!reply)
        return 0;
    switch (mode) {
    case 0:
        if (!UserSession::signIn(*reply)) {
            // A log-in taken is stored as it came, whatever keys it carries; the store reads
            // its "update" row back as empty text.
            const auto rows = SQLDataBase().query();
            if (!rows || rows->size() != reply->size())
                std::abort();
            for (const auto& [key, value] : reply->items()) {
                const std::string stored = key == "update" ? std::string() : pf::json::describe(value);
                if (auto row = rows->find(key); row == rows->end() || row->second != stored)
                    std::abort();
            }
        }
        break;
    case 1:
        UserSession::registered(*reply, "13800138000", "secret", {});
        break;
    case 2:
        NotifyCenter::handleUserNews(*reply);
        break;
    case 3:
        UpdateSoftware::create()->updateAppVer(pf::Notification{"updateAppVer", nullptr, *reply});
        break;
    case 4:
        if (NetRequest::storeRegistration(*reply)) {
            // Taken: stored whole, with the device id under "phone_uid" as the requests send it.
            const auto rows = SQLDataBase().query();
            const auto phoneUid = rows ? rows->find("phone_uid") : std::map<std::string, std::string>::const_iterator();
            if (!rows || rows->size() < reply->size() || phoneUid == rows->end() ||
                phoneUid->second != pf::json::describe(*pf::json::find(*reply, "udid")))
                std::abort();
        }
        break;
    default:
        SQLDataBase().updateValue("700123", "phone_uid");
        if (NetRequest::storeSession(*reply) && SQLDataBase().queryWithCondition("session_id") !=
                                                    pf::json::describe(*pf::json::find(*reply, "session_id")))
            std::abort();
        break;
    }
    SQLDataBase().deleteData();
    // What a reply started (requests, alerts, announcements) ends with the run.
    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    return 0;
}
