// Face texts and face keys from the bundle's table, and stripping the system's emoji.
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/Utf16.h"
#include "reading/QNVFaceImage.h"

namespace {

class FaceTest : public ::testing::Test {
protected:
    // Each test starts with the main run loop on a fixed manual clock.
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
};

TEST_F(FaceTest, TableCoversEveryFaceOnceWithShortBracketedTexts)
{
    std::set<std::string> texts;
    // Face ids run from 0 to 105 inclusive, keyed "[f000]" to "[f105]". The 8-byte buffer holds
    // the six characters and the terminator.
    for (int i = 0; i <= 105; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "[f%03d]", i);
        auto text = QNVFaceImage::faceTextByFaceId(std::string(key));
        ASSERT_TRUE(text) << key;
        // Length is counted in UTF-16 units, not bytes, because a face text may hold Chinese
        // characters, which are three bytes each in UTF-8.
        const std::size_t n = pf::utf16::length(*text);
        EXPECT_TRUE(n >= 3 && n <= 10 && text->front() == '[' && text->back() == ']') << *text;
        EXPECT_EQ(text->find(' '), std::string::npos);
        // insert returns false for a text already seen, which catches two ids sharing one text.
        EXPECT_TRUE(texts.insert(*text).second) << *text;
        EXPECT_EQ(QNVFaceImage::faceIdByFaceText(*text), key);
        char picture[16];
        std::snprintf(picture, sizeof picture, "f%03d.png", i);
        EXPECT_TRUE(pf::Bundle::main().pathForResource(picture)) << picture;
    }
    EXPECT_TRUE(pf::Bundle::main().pathForResource("delete_face.png"));
    EXPECT_TRUE(pf::Bundle::main().pathForResource("delete_face_h.png"));
    // "[f106]" is one past the last face, and an absent id finds nothing.
    EXPECT_FALSE(QNVFaceImage::faceTextByFaceId(std::string("[f106]")));
    EXPECT_FALSE(QNVFaceImage::faceTextByFaceId(std::nullopt));
    EXPECT_FALSE(QNVFaceImage::faceIdByFaceText("[不是表情]"));
}

TEST_F(FaceTest, FaceTextsBecomeKeys)
{
    // The texts come from the table, so the cases hold for whatever wording the table uses.
    const std::string smile = *QNVFaceImage::faceTextByFaceId(std::string("[f000]"));
    const std::string cry = *QNVFaceImage::faceTextByFaceId(std::string("[f005]"));
    struct Case {
        std::string text;
        std::string sent;
        std::vector<std::string> keys;
    } cases[] = {
        {"好" + smile + "又" + smile, "好[f000]又[f000]", {"[f000]", "[f000]"}},
        {cry + "x" + smile, "[f005]x[f000]", {"[f005]", "[f000]"}},
        {"[微 笑][abcdefghi][img:12]", "[微 笑][abcdefghi][img:12]", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keys;
        // Each face text becomes its key, and the keys are collected in order with repeats kept.
        // Bracketed text that is not a face passes through unchanged, spaces included.
        EXPECT_EQ(QNVFaceImage::wordToFace(c.text, keys), c.sent) << c.text;
        EXPECT_EQ(keys, c.keys) << c.text;
    }
    EXPECT_FALSE(QNVFaceImage::wordToFace(std::nullopt));
}

TEST_F(FaceTest, StripsSystemEmoji)
{
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"abc 123 中文，标点!?", "abc 123 中文，标点!?"},
        {"好🌹看😀吗🚀", "好看吗"},
        {"心\u2764跳", "心跳"},
        {"\u00A9 2026", " 2026"},
        {"按1\u20E3号", "按号"},
        {"\u263A\uFE0F笑", "\u263A\uFE0F笑"},  // two units, second not a keycap: kept
        {"\u2B50\u3030\u303D", ""},
        {"𝄞音", "音"},  // U+1D11E lies in the dropped range of the upper planes
        {"\xF0\x9F", "\xEF\xBF\xBD"},  // a broken sequence is kept as a replacement character
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNVFaceImage::stringContainsEmoji(c.text), c.kept) << c.text;
}

}  // namespace
