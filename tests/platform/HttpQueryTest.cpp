/*
 * Checks the HTTP helpers. Percent-encoding is checked together with its inverse, and query
 * strings are built from key/value pairs ordered by the raw bytes of each key. A query is joined
 * to a URL with ? or &. A media type is read out of a header value, and a URL is cut down to an
 * address fit for logs.
 */
#include "platform/foundation/Http.h"
#include "platform/foundation/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace http = pf::http;

TEST(HttpQueryTest, PercentEncodingLeavesOnlyUnreservedCharactersAsTheyAre)
{
    // Each pair is a text and its expected encoding. Only letters, digits and -._~ pass through,
    // and every other byte becomes %XX in uppercase hex, so a multi-byte UTF-8 character gives one
    // escape per byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AZaz09-._~", "AZaz09-._~"},
        {":", "%3A"}, {"/", "%2F"}, {"?", "%3F"}, {"&", "%26"}, {"=", "%3D"}, {";", "%3B"},
        {"+", "%2B"}, {"!", "%21"}, {"@", "%40"}, {"#", "%23"}, {"$", "%24"}, {"(", "%28"},
        {")", "%29"}, {"'", "%27"}, {",", "%2C"}, {"*", "%2A"},
        {" ", "%20"}, {"%", "%25"}, {"\"<>[]", "%22%3C%3E%5B%5D"}, {"\n", "%0A"},
        {"中文", "%E4%B8%AD%E6%96%87"},
        {"😀", "%F0%9F%98%80"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(http::percentEncode(text), encoded) << text;
        // Decoding the encoded form must give back the original text, so each pair checks both
        // directions, the empty text included.
        EXPECT_EQ(pf::percentUnescape(encoded), text) << encoded;
    }
}

TEST(HttpQueryTest, QueryListsPairsInAscendingByteOrderOfKey)
{
    // Ordering is by raw bytes, so uppercase B sorts before lowercase a, and action sorts before
    // b. An empty value still yields key= with nothing after it.
    EXPECT_EQ(http::queryString({{"s_id", ""}, {"b", "2"}, {"action", "lbbs/post_info2"}, {"B", "中"}, {"a", "1"}}),
              "B=%E4%B8%AD&a=1&action=lbbs%2Fpost_info2&b=2&s_id=");
    EXPECT_EQ(http::queryString({}), "");
    EXPECT_EQ(http::urlWithQuery("http://h/api", {{"k", "v w"}}), "http://h/api?k=v%20w");
    // A URL that already has a query gets & before the new pairs rather than a second ?.
    EXPECT_EQ(http::urlWithQuery("http://h/api?action=x", {{"k", "v"}}), "http://h/api?action=x&k=v");
    EXPECT_EQ(http::urlWithQuery("http://h/api", {}), "http://h/api");
}

TEST(HttpQueryTest, MediaTypeAndRedactedAddress)
{
    EXPECT_EQ(http::mediaType("Text/HTML; charset=UTF-8"), "text/html");
    EXPECT_EQ(http::mediaType(" application/json "), "application/json");
    EXPECT_EQ(http::mediaType(""), "");
    // Everything from the first ? or # is dropped, whichever comes first, so the query and the
    // fragment never reach the output.
    EXPECT_EQ(http::redactedUrl("http://h:1/api?secret_key=abc&s_id=1#x"), "http://h:1/api");
    EXPECT_EQ(http::redactedUrl("http://h/a#frag?x"), "http://h/a");
}
