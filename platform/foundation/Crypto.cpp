/*
 * Wraps nettle for MD5, single DES and base64. Both DES functions go through setDesKey, which
 * needs at least 8 key bytes. They run ECB over whole blocks, adding PKCS#7 padding on encrypt and
 * checking it on decrypt. hex formats the MD5 digest. Base64 input is checked by hand for length,
 * alphabet and padding before nettle decodes it.
 */
#include "platform/foundation/Crypto.h"

#include <cstring>

#include <nettle/base64.h>
#include <nettle/des.h>
#include <nettle/md5.h>

namespace pf {

namespace {

const std::uint8_t* bytesOf(std::string_view s)
{
    // A view of the same bytes as uint8_t for nettle; nothing is copied.
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

bool setDesKey(des_ctx& ctx, std::string_view key)
{
    // Only the first 8 bytes are handed to nettle; any bytes after them have no effect.
    if (key.size() < DES_KEY_SIZE)
        return false;
    // Weak keys are allowed: the key is shared with the server, not chosen here; nettle
    // ignores the parity bits.
    des_set_key(&ctx, bytesOf(key));
    return true;
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Crypto::hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // High nibble first, so the byte 0xA5 becomes "a5".
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Crypto::md5Hex(std::string_view text)
{
    // The digest covers the text as a C string would: up to its first zero byte.
    std::size_t nul = text.find('\0');
    // "ab\0cd" is hashed as "ab".
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), bytesOf(text));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::optional<std::string> Crypto::desEncrypt(std::string_view plain, std::string_view key)
{
    des_ctx ctx;
    if (!setDesKey(ctx, key))
        return std::nullopt;
    // 13 bytes get 3 bytes of value 3, making 16; 16 bytes get a whole extra block of value 8,
    // making 24.
    std::size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;  // 1..8: always padded
    std::string buffer(plain);
    buffer.append(pad, char(pad));
    std::string out(buffer.size(), '\0');
    for (std::size_t i = 0; i < buffer.size(); i += DES_BLOCK_SIZE)
        des_encrypt(&ctx, DES_BLOCK_SIZE, reinterpret_cast<std::uint8_t*>(out.data() + i), bytesOf(buffer) + i);
    return out;
}

std::optional<std::string> Crypto::desDecrypt(std::string_view cipher, std::string_view key)
{
    des_ctx ctx;
    if (!setDesKey(ctx, key) || cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0)
        return std::nullopt;
    std::string out(cipher.size(), '\0');
    for (std::size_t i = 0; i < cipher.size(); i += DES_BLOCK_SIZE)
        des_decrypt(&ctx, DES_BLOCK_SIZE, reinterpret_cast<std::uint8_t*>(out.data() + i), bytesOf(cipher) + i);
    // The last byte gives the padding length, and every one of those last bytes must equal it.
    unsigned pad = static_cast<unsigned char>(out.back());
    if (pad < 1 || pad > DES_BLOCK_SIZE)
        return std::nullopt;
    for (std::size_t i = out.size() - pad; i < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) != pad)
            return std::nullopt;
    return std::string(out.data(), out.size() - pad);
}

std::string Crypto::base64Encode(std::string_view bytes)
{
    // The raw length includes the '=' padding: 5 bytes give 8 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytesOf(bytes));
    return out;
}

std::optional<std::string> Crypto::base64Decode(std::string_view text)
{
    // Strict form first: whole groups of four, alphabet only, at most two '=' at the very end.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two trailing '=' are counted. A third, or an '=' anywhere else, fails the alphabet
    // check below: "ab==" passes, "a===" and "ab=c" fail.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!isBase64Char(text[i]))
            return std::nullopt;
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // length goes in as the buffer size and comes back as the number of bytes written; resize
    // trims to it.
    std::string out(BASE64_DECODE_LENGTH(text.size()) + 1, '\0');
    std::size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, reinterpret_cast<std::uint8_t*>(out.data()), text.size(), text.data()))
        return std::nullopt;
    // final rejects input that ends part-way through a group.
    if (!base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace pf
