// DES and Base64: what a server or a stored file hands over may be any bytes. Decoding never
// crashes; what is encoded decodes back to itself.
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::Input input(data, size);
    const std::string key(input.piece());
    const std::string_view payload = input.rest();

    // Base64: a round trip, and any text through the decoder.
    const std::string encoded = pf::Crypto::base64Encode(payload);
    if (pf::Crypto::base64Decode(encoded) != std::string(payload))
        std::abort();
    if (auto decoded = pf::Crypto::base64Decode(payload)) {
        // A text the decoder takes is the one canonical spelling of what it gave.
        if (pf::Crypto::base64Decode(pf::Crypto::base64Encode(*decoded)) != *decoded)
            std::abort();
    }

    // DES: a round trip under the key, and any bytes through the decrypter.
    const auto cipher = pf::Crypto::desEncrypt(payload, key);
    if (cipher.has_value() != (key.size() >= 8))
        std::abort();
    if (cipher) {
        if (cipher->size() % 8 != 0 || cipher->size() <= payload.size())
            std::abort();
        if (pf::Crypto::desDecrypt(*cipher, key) != std::string(payload))
            std::abort();
    }
    pf::Crypto::desDecrypt(payload, key);
    pf::Crypto::md5Hex(payload);
    return 0;
}
