// Libraries the platform opens when it first needs them (the HTTP library, QR decoding, audio,
// ICU): one that cannot be had is told, with the reason, and never taken for one that is there.
#include <gtest/gtest.h>

#include "platform/foundation/SharedLibrary.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

TEST(SharedLibraryTest, BindsFunctionsByNameAndTellsWhatIsMissing)
{
    pf::SharedLibrary libc("libc.so.6");
    ASSERT_TRUE(libc.isOpen()) << libc.error();
    decltype(&::strlen) length = nullptr;
    ASSERT_TRUE(libc.bind(length, "strlen"));
    EXPECT_EQ(length("four"), 4u);
    int (*absent)() = &::getpagesize;
    EXPECT_FALSE(libc.bind(absent, "no_such_function_of_libc"));
    EXPECT_EQ(absent, nullptr);
    EXPECT_NE(libc.error().find("no_such_function_of_libc"), std::string::npos) << libc.error();

    pf::SharedLibrary missing("libno-such-library-here.so.0");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_NE(missing.error().find("libno-such-library-here.so.0"), std::string::npos) << missing.error();
    decltype(&::strlen) none = &::strlen;
    EXPECT_FALSE(missing.bind(none, "strlen"));
    EXPECT_EQ(none, nullptr);
}

}  // namespace
