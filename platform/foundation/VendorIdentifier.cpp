/*
 * Returns a per-home UUID text. It prefers a test override, then the identifier stored in the
 * preferences folder, and otherwise makes a new random one and stores it. The override lives in a
 * function-local string that a process reset clears.
 */
#include "platform/foundation/VendorIdentifier.h"

#include <cstdio>
#include <random>

#include "platform/foundation/Home.h"
#include "platform/foundation/ProcessState.h"

namespace pf {
namespace {

constexpr const char* kVendorFileName = "identifierForVendor";

std::string& fixed()
{
    static std::string value;
    // Runs once, on the first call, and registers a reset callback that empties the override.
    static const bool registered = [] {
        ProcessState::onReset("VendorIdentifier", [] { fixed().clear(); });
        return true;
    }();
    (void)registered;
    return value;
}

bool isUuid(const std::string& text)
{
    // Accepts only the 8-4-4-4-12 form with upper-case hex digits, so a stored text that is
    // lower-case or has extra characters is replaced by a new identifier.
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// A random (version 4) UUID.
std::string makeUuid()
{
    std::random_device device;
    unsigned char bytes[16];
    for (auto& byte : bytes)
        byte = static_cast<unsigned char>(device() & 0xFF);
    // Sets the version nibble to 4 and the variant bits to 10: a byte 6 of 0xA7 becomes 0x47, and
    // a byte 8 of 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // Room for 32 hex digits, 4 dashes and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

std::string VendorIdentifier::identifierForVendor()
{
    if (!fixed().empty())
        return fixed();
    const std::string path = file::join(Home::preferences(), kVendorFileName);
    if (auto stored = file::read(path); stored && isUuid(*stored))
        return *stored;
    std::string made = makeUuid();
    // A home that cannot be written still gets an identifier for this run.
    file::createFolders(Home::preferences());
    file::write(path, made);
    return made;
}

void VendorIdentifier::setIdentifierForVendor(const std::string& identifier)
{
    fixed() = identifier;
}

}  // namespace pf
