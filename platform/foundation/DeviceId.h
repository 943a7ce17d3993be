#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pf {

// The hardware address of the machine's primary network interface, which identifies the
// device to the server.
class DeviceId {
public:
    // "%02X:%02X:%02X:%02X:%02X:%02X" of the first interface, by name, that is not a loopback
    // and has a non-zero six-byte address; nullopt when none can be read.
    static std::optional<std::string> macAddress();

    // The same search over a folder laid out like /sys/class/net (one folder per interface,
    // with the files "address" and "type").
    static std::optional<std::string> macAddressIn(const std::string& classNetFolder);

    // Tests replace the answer; an empty function restores the system's.
    using Provider = std::function<std::optional<std::string>()>;
    static void setProvider(Provider provider);
};

}  // namespace pf
