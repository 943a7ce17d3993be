/*
 * Tests Crypto's MD5 hex digest, DES encryption with padding in whole 8-byte blocks, and Base64,
 * all against fixed vectors. unhex turns hex text into the raw bytes used as keys and blocks. The
 * DES cases check that output always grows to the next whole block with at least one byte of
 * padding, that only the first eight key bytes count, and that decryption refuses short keys,
 * lengths that are not whole blocks and padding that does not check out. The Base64 cases check
 * both ways and a set of inputs that decoding must refuse.
 */
#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"

using pf::Crypto;

namespace {

// Reads two hex digits at a time, so "6162" gives "ab"; a trailing odd digit is dropped because
// the loop needs i + 1 < size, and a non-hex pair makes std::stoi throw.
std::string unhex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace

class CryptoTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
};

TEST_F(CryptoTest, Md5MatchesThePublishedDigests)
{
    struct Case {
        std::string text, digest;
    };
    // Digests are compared as lowercase hex text.
    for (const auto& c : std::vector<Case>{
             {"", "d41d8cd98f00b204e9800998ecf8427e"},
             {"a", "0cc175b9c0f1b6a831c399e269772661"},
             {"abc", "900150983cd24fb0d6963f7d28e17f72"},
             {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
             {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
             {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
              "57edf4a22be3c955ac49da2e2107b67a"},
             {std::string("abc\0ignored", 11), "900150983cd24fb0d6963f7d28e17f72"},  // cut at the zero byte
         })
        EXPECT_EQ(Crypto::md5Hex(c.text), c.digest) << c.text;
}

TEST_F(CryptoTest, DesEncryptsKnownBlocksAndPadsWithWholeBlocks)
{
    struct Case {
        std::string keyHex, plainHex, cipherHex;
    };
    // Single-block vectors: our output is that block followed by the block of eight padding bytes.
    for (const auto& c : std::vector<Case>{
             {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
             {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},  // "Now is t"
             {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
         }) {
        auto cipher = Crypto::desEncrypt(unhex(c.plainHex), unhex(c.keyHex));
        ASSERT_TRUE(cipher);
        // Each plain block is 8 bytes, so the cipher is 16: the block plus a full block of
        // padding.
        ASSERT_EQ(cipher->size(), 16u);
        // Only the first block is compared with the vector; the second is the encrypted padding.
        EXPECT_EQ(Crypto::hex(cipher->substr(0, 8)), c.cipherHex);
        EXPECT_EQ(Crypto::desDecrypt(*cipher, unhex(c.keyHex)), unhex(c.plainHex));
    }
    // Only the first eight bytes of the key text count.
    EXPECT_EQ(Crypto::desEncrypt("x", "12345678"), Crypto::desEncrypt("x", "12345678-more"));
}

TEST_F(CryptoTest, DesRoundTripsEveryLengthAcrossBlockEdges)
{
    const std::string key = "k3y-tEx!";
    // n from 0 to 17 crosses both block edges; the length is (n / 8 + 1) * 8, so n = 0 gives 8, n
    // = 7 gives 8, n = 8 gives 16 and n = 17 gives 24.
    for (std::size_t n = 0; n <= 17; ++n) {
        std::string plain(n, char('a' + n));
        auto cipher = Crypto::desEncrypt(plain, key);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), (n / 8 + 1) * 8) << n;
        EXPECT_EQ(Crypto::desDecrypt(*cipher, key), plain) << n;
    }
    // A JSON payload much like those the client keeps round-trips unchanged.
    std::string json = R"({"app_kind":"demo","phone":"13800000000"})";
    EXPECT_EQ(Crypto::desDecrypt(*Crypto::desEncrypt(json, key), key), json);
}

TEST_F(CryptoTest, DesRefusesShortKeysAndBadCipherTexts)
{
    const std::string key = "abcdefgh";
    // A five-byte key is refused for encryption and for decryption alike.
    EXPECT_FALSE(Crypto::desEncrypt("x", "short"));
    EXPECT_FALSE(Crypto::desDecrypt(std::string(8, 'x'), "short"));
    auto cipher = *Crypto::desEncrypt("hello", key);
    EXPECT_FALSE(Crypto::desDecrypt("", key));
    // Seven bytes are not a whole block, so decryption refuses before trying.
    EXPECT_FALSE(Crypto::desDecrypt(cipher.substr(0, 7), key));  // not whole blocks
    EXPECT_FALSE(Crypto::desDecrypt(cipher, "hgfedcba"));          // wrong key: padding does not check out
    // A block whose padding bytes disagree: "abc" followed by 01 02 03 04 05.
    auto forged = Crypto::desEncrypt(unhex("61626301020304050808080808080808").substr(0, 8), key);
    EXPECT_FALSE(Crypto::desDecrypt(forged->substr(0, 8), key));
}

TEST_F(CryptoTest, Base64FollowsTheStandardAndRejectsBadInput)
{
    struct Case {
        std::string bytes, text;
    };
    for (const auto& c : std::vector<Case>{
             {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
             {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
             {std::string("\x00\xFF\xFE", 3), "AP/+"},
         }) {
        EXPECT_EQ(Crypto::base64Encode(c.bytes), c.text);
        EXPECT_EQ(Crypto::base64Decode(c.text), c.bytes) << c.text;
    }
    // Refused inputs: wrong or missing padding, whitespace, characters outside the alphabet,
    // padding in front or in the middle, and the URL-safe "-" and "_".
    for (std::string bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9v!A==", "=Zm9", "Zg==Zg==", "AP-_"})
        EXPECT_FALSE(Crypto::base64Decode(bad)) << bad;
}
