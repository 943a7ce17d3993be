/*
 * Exercises the lenient JSON readers, which turn any value into an integer, double, bool or text
 * without failing, falling back to 0 or an empty result. It also covers the parser, which returns
 * an empty optional on malformed text or on nesting past a depth limit. One parser variant takes a
 * callback that it polls as it reads, and it gives up as soon as that callback returns false. That
 * variant must return what the plain parse does on every input and take about as long.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

using pf::Json;
namespace pj = pf::json;

TEST(JsonLenient, IntegerValueOfEveryShape)
{
    // Each case pairs a value of some JSON type with what intValue should return. Doubles truncate
    // toward zero, and strings read a leading signed number after spaces, ignoring the rest. Other
    // kinds give 0, and anything beyond the 64-bit range clamps to the nearer bound.
    struct Case {
        Json value;
        std::int64_t expected;
    } cases[] = {
        {Json(42), 42},
        {Json(-7.9), -7},
        {Json(3.99), 3},
        {Json("  123abc"), 123},
        {Json("-45"), -45},
        {Json("+8"), 8},
        {Json("abc"), 0},
        {Json(""), 0},
        {Json(nullptr), 0},
        {Json::array({1}), 0},
        {Json(1e30), std::numeric_limits<std::int64_t>::max()},
        {Json("99999999999999999999999"), std::numeric_limits<std::int64_t>::max()},
        {Json("-99999999999999999999999"), std::numeric_limits<std::int64_t>::min()},
        {Json(18446744073709551615ull), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pj::intValue(c.value), c.expected) << c.value.dump();
}

TEST(JsonLenient, MissingKeysAndNonObjectsReadAsZeroOrNullText)
{
    Json obj = {{"a", nullptr}, {"n", 2.5}, {"s", "x"}};
    // A key absent from the object, or a lookup on something that is not an object, gives 0 rather
    // than failing.
    EXPECT_EQ(pj::intValue(obj, "missing"), 0);
    EXPECT_EQ(pj::intValue(Json("not an object"), "a"), 0);
    // describe tells a missing key, shown as (null), apart from a key that holds JSON null, shown
    // as <null>.
    EXPECT_EQ(pj::describe(obj, "missing"), "(null)");
    EXPECT_EQ(pj::describe(obj, "a"), "<null>");
    EXPECT_EQ(pj::describe(obj, "n"), "2.5");
    EXPECT_EQ(pj::describe(obj, "s"), "x");
    EXPECT_TRUE(pj::isNull(obj, "a"));
    EXPECT_FALSE(pj::isNull(obj, "missing"));
    // text yields a value only when the member is a string; a number does not count.
    EXPECT_FALSE(pj::text(obj, "n").has_value());
    EXPECT_EQ(pj::text(obj, "s").value(), "x");
}

TEST(JsonLenient, ShortestDecimalAndTruth)
{
    EXPECT_EQ(pj::shortestDecimal(0.1), "0.1");
    EXPECT_EQ(pj::shortestDecimal(3), "3");
    EXPECT_EQ(pj::shortestDecimal(-2.25), "-2.25");
    EXPECT_EQ(pj::describe(Json(true)), "1");
    EXPECT_TRUE(pj::boolValue(Json("YES")));
    EXPECT_TRUE(pj::boolValue(Json(" 007")));
    // Strings are read for their meaning, not their emptiness: "0" and "no" are false although
    // they are not empty.
    EXPECT_FALSE(pj::boolValue(Json("0")));
    EXPECT_FALSE(pj::boolValue(Json("no")));
    EXPECT_DOUBLE_EQ(pj::doubleValue(Json(" 12.5km")), 12.5);
    // A string spelling nan reads as 0, so doubleValue does not hand NaN to callers here.
    EXPECT_DOUBLE_EQ(pj::doubleValue(Json("nan")), 0);
    EXPECT_FALSE(pj::parse("{bad").has_value());
}

TEST(JsonParse, RefusesNestingDeeperThanAnArchiveHolds)
{
    // Builds levels copies of open, then a 1, then levels copies of close; with "[" and 2 levels
    // this gives [[1]].
    auto nested = [](int levels, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    EXPECT_TRUE(pj::parse(nested(pj::kMaxDepth, "[", "]")));
    // Arrays are accepted at exactly kMaxDepth levels, while objects are checked one level below
    // it.
    EXPECT_TRUE(pj::parse(nested(pj::kMaxDepth - 1, "{\"a\":", "}")));
    for (int levels : {pj::kMaxDepth + 1, 300, 100000}) {
        SCOPED_TRACE(levels);
        EXPECT_FALSE(pj::parse(nested(levels, "[", "]")));
        // The deep part is also wrapped in an outer object, so the limit applies below the top
        // level too, for depths up to 100000.
        EXPECT_FALSE(pj::parse("{\"start_time\":" + nested(levels, "{\"a\":", "}") + "}"));
    }
    // Brackets inside texts are characters, escaped quotes included.
    const std::string brackets = "{\"msg\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
    ASSERT_TRUE(pj::parse(brackets));
    // 1000 opening brackets, the unescaped quote and 1000 braces make 2001 characters, so the
    // escaped quote did not end the string early.
    EXPECT_EQ(pj::parse(brackets)->at("msg").get<std::string>().size(), 2001u);
    // A caller that keeps deeper documents says so.
    EXPECT_TRUE(pj::parse(nested(300, "[", "]"), 300));
}

TEST(JsonParse, AStoppableParseReadsAsThePlainOneAndStopsWhenAsked)
{
    // A callback that never asks to stop, so the stoppable parse must return exactly what the
    // plain one does, including empty results for bad, trailing or empty text and for a lone
    // surrogate escape.
    const auto always = [] { return true; };
    for (const char* text : {R"({"ret":1,"list":[{"id":"12","n":null},{"id":-3,"x":1.5e300}],"t":true})", "[]", "\"\"",
                             "12", "{bad", "[1,]", "{\"a\":1} trailing", "", R"({"a":"\ud800"})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pj::parse(text, always), pj::parse(text));
    }
    std::string deep(pj::kMaxDepth + 1, '[');
    EXPECT_FALSE(pj::parse(deep + std::string(pj::kMaxDepth + 1, ']'), always));

    int asked = 0;
    // The callback returns true on its first three calls and false on the fourth, which ends the
    // parse with nothing; asked confirms that it was polled exactly four times.
    EXPECT_FALSE(pj::parse("[1,2,3,4,5,6]", [&] { return ++asked < 4; }));
    EXPECT_EQ(asked, 4);
}

TEST(JsonParse, ALongListOfObjectsTakesNoLongerToParseStoppably)
{
    // Time in proportion to the text: ending an object must not search the list it is in.
    std::string text = "[";
    // 40000 small objects in one array make any per-object work that grows with the list's length
    // show up as a large slowdown.
    for (int i = 0; i < 40000; ++i)
        text += R"({"id":1},)";
    text += "{}]";
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto parse) {
        auto start = Clock::now();
        EXPECT_TRUE(parse());
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const double plain = timed([&] { return pj::parse(text); });
    const double stoppable = timed([&] { return pj::parse(text, [] { return true; }); });
    // The stoppable parse may take up to five times the plain time plus 50 ms, a margin for timing
    // noise rather than a tight bound.
    EXPECT_LT(stoppable, 5 * plain + 0.05) << plain << " s plain";
}
