#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace pf::fuzz {

namespace {

std::string& homePath()
{
    static std::string path;
    return path;
}

void removeHome()
{
    if (!homePath().empty())
        file::removeAll(homePath());
}

}  // namespace

void prepare()
{
    static const bool done = [] {
        // A memory file system when there is one: every atomic write syncs, which on a disk
        // would make the file targets crawl.
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = tmp && *tmp ? tmp : file::isDirectory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = folder + "/fuzz-home-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) {
            homePath() = made;
            Home::setRoot(homePath());
            std::atexit(removeHome);
        }
        RunLoop::main().useManualClock(1.7e9);
        Log::setSink([](Log::Level, const std::string&) {});
        return true;
    }();
    (void)done;
}

const std::string& home()
{
    return homePath();
}

Json replyList(const std::uint8_t* data, std::size_t size)
{
    const auto reply = json::parse(bytes(data, size));
    const Json* list = reply ? json::find(*reply, "list") : nullptr;
    return list && list->is_array() ? *list : Json::array();
}

}  // namespace pf::fuzz
