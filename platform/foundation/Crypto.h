#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf {

// Digests and ciphers the server protocol needs. Byte strings travel in std::string.
// Keys are never constants in code: callers take them from the property list.
class Crypto {
public:
    // MD5 of the text's bytes up to its first zero byte, as 32 lower-case hex digits.
    static std::string md5Hex(std::string_view text);

    // Single DES, ECB mode, PKCS#7 padding, keyed by the first 8 bytes of `key`.
    // nullopt when the key is shorter than 8 bytes.
    static std::optional<std::string> desEncrypt(std::string_view plain, std::string_view key);
    // nullopt as well when the input is not whole blocks or the padding is wrong.
    static std::optional<std::string> desDecrypt(std::string_view cipher, std::string_view key);

    // Standard alphabet with '=' padding, no line breaks.
    static std::string base64Encode(std::string_view bytes);
    // nullopt on characters outside the alphabet, a bad length or bad padding.
    static std::optional<std::string> base64Decode(std::string_view text);

    // Lower-case hex of bytes.
    static std::string hex(std::string_view bytes);
};

}  // namespace pf
