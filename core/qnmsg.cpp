/*
 * Encrypts a text with DES under the bundle's des_key before it goes to the server. It first drops
 * the bytes that are not valid UTF-8, and it refuses any result longer than 1024 bytes.
 */
#include "core/qnmsg.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace {

// The server's decryption reads at most this much.
constexpr std::size_t kOutputLimit = 1024;

// The text's UTF-8 bytes, leaving out whatever is not well-formed UTF-8.
std::string convertible(const std::string& text)
{
    if (pf::isValidUtf8(text))
        return text;
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length. A candidate that fails validation drops only
        // its lead byte, so the scan resumes at the next byte and keeps any valid sequence after
        // it.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view candidate = std::string_view(text).substr(i, length);
        if (pf::isValidUtf8(candidate)) {
            kept.append(candidate);
            i += length;
        } else {
            ++i;
        }
    }
    return kept;
}

}  // namespace

std::optional<std::string> qnmsg::encryptUseDES(const std::string& text)
{
    const std::string key = pf::Bundle::main().string("des_key").value_or("");
    std::optional<std::string> encrypted = pf::Crypto::desEncrypt(convertible(text), key);
    if (!encrypted || encrypted->size() > kOutputLimit) {
        pf::Log::warning("DES加密失败");
        return std::nullopt;
    }
    return encrypted;
}
