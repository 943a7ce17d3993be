/*
 * Passes the text straight to the platform's MD5 hex helper.
 */
#include "core/MyMD5.h"

#include "platform/foundation/Crypto.h"

std::string MyMD5::md5(const std::string& text)
{
    return pf::Crypto::md5Hex(text);
}
