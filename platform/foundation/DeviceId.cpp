/*
 * Finds a hardware address to identify the device. macAddress uses the installed provider when one
 * is set, otherwise it scans the sysfs network folder. setProvider replaces the provider for later
 * calls, and an empty one brings the scan back. The scan skips loopback interfaces and returns the
 * first address that parses as six bytes, not all zero, in upper-case hex.
 */
#include "platform/foundation/DeviceId.h"

#include <cstdio>

#include "platform/foundation/Home.h"
#include "platform/foundation/Strings.h"

namespace pf {

namespace {

DeviceId::Provider& provider()
{
    // A function-local static, empty until setProvider is called.
    static DeviceId::Provider p;
    return p;
}

// "aa:bb:cc:dd:ee:ff" (any case) into six bytes.
std::optional<std::string> parseAddress(std::string_view text)
{
    // trim drops trailing whitespace such as the newline at the end of the file.
    auto pieces = split(trim(text), ":");
    if (pieces.size() != 6)
        return std::nullopt;
    unsigned bytes[6];
    bool nonZero = false;
    for (int i = 0; i < 6; ++i) {
        const auto& p = pieces[std::size_t(i)];
        // Each piece must be exactly two hex digits: "a:bb:cc:dd:ee:ff" is rejected.
        if (p.size() != 2)
            return std::nullopt;
        unsigned value = 0;
        for (char c : p) {
            int d = (c >= '0' && c <= '9') ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                  : -1;
            if (d < 0)
                return std::nullopt;
            value = value * 16 + unsigned(d);
        }
        bytes[i] = value;
        nonZero = nonZero || value != 0;
    }
    // "00:00:00:00:00:00" gives nullopt, while "aa:bb:0c:dd:ee:ff" gives "AA:BB:0C:DD:EE:FF".
    if (!nonZero)
        return std::nullopt;
    return format("%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
}

}  // namespace

std::optional<std::string> DeviceId::macAddressIn(const std::string& classNetFolder)
{
    // Names sorted, so the same machine always gives the same answer.
    for (const auto& name : file::list(classNetFolder)) {
        // "lo" is skipped by name even when it has no type file.
        if (name == "lo")
            continue;
        std::string folder = file::join(classNetFolder, name);
        // ARPHRD_LOOPBACK is 772; only interfaces with a hardware address of six bytes count.
        if (auto type = file::read(file::join(folder, "type")); type && trim(*type) == "772")
            continue;
        auto address = file::read(file::join(folder, "address"));
        // An interface whose address cannot be read is passed over, and the next one is tried.
        if (!address)
            continue;
        if (auto parsed = parseAddress(*address))
            return parsed;
    }
    return std::nullopt;
}

std::optional<std::string> DeviceId::macAddress()
{
    if (provider())
        return provider()();
    return macAddressIn("/sys/class/net");
}

void DeviceId::setProvider(Provider p)
{
    provider() = std::move(p);
}

}  // namespace pf
