#pragma once

#include <string>

namespace pf {

// The device's identifier for this application's vendor: an upper-case UUID text made once per
// home folder and kept under Library/Preferences, so it stays the same across launches and
// changes only with a new installation (a new home).
class VendorIdentifier {
public:
    static std::string identifierForVendor();
    // Tests fix the answer; an empty text goes back to the stored one.
    static void setIdentifierForVendor(const std::string& identifier);
};

}  // namespace pf
