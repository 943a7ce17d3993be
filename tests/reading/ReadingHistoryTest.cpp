// The reading history store: newest first, one entry per id and kind, kept across launches.
#include <gtest/gtest.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"
#include "web/CSHistory.h"

namespace {

using pf::Json;

class ReadingHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(1.7e9); }
    pf::test::TempHome home;
};

TEST_F(ReadingHistoryTest, NewestFirstOneEntryPerIdAndKind)
{
    EXPECT_EQ(CSHistory::getCSHistors(), Json::array());
    EXPECT_TRUE(CSHistory::addCSLog(CSHistory::getPostLog(12, "湖边")));
    EXPECT_TRUE(CSHistory::addCSLog(CSHistory::getPindaoLog(12, "湖畔闲话")));
    EXPECT_TRUE(CSHistory::addCSLog(CSHistory::getPostLog(30, "骑行")));
    pf::RunLoop::main().advance(60);
    // The same topic again (its id given as text) moves to the top with its new title and time.
    EXPECT_TRUE(CSHistory::addCSLog(CSHistory::getPostLog(Json("12"), "湖边（改）")));
    Json list = CSHistory::getCSHistors();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["title"], "湖边（改）");
    EXPECT_EQ(list[0]["kind"], "话题");
    EXPECT_EQ(pf::json::intValue(list[0], "time"), 1700000060);
    EXPECT_EQ(list[1]["title"], "骑行");
    EXPECT_EQ(list[2]["kind"], "频道");
    EXPECT_TRUE(CSHistory::hasCSLog(CSHistory::getPindaoLog("12", "x")));
    EXPECT_FALSE(CSHistory::hasCSLog(CSHistory::getPindaoLog(30, "x")));

    // Nothing is made without an id or a title, and adding nothing changes nothing.
    EXPECT_FALSE(CSHistory::getPostLog(nullptr, "x"));
    EXPECT_FALSE(CSHistory::getPostLog(5, std::nullopt));
    EXPECT_FALSE(CSHistory::addCSLog(std::nullopt));
    // Entries without an id are never the same as another.
    Json orphan = {{"title", "无号"}, {"kind", "话题"}};
    EXPECT_FALSE(CSHistory::isSameLog(orphan, orphan));
    EXPECT_EQ(CSHistory::getCSHistors().size(), 3u);
}

TEST_F(ReadingHistoryTest, SurvivesARestartAndKeepsEveryEntry)
{
    Json many = Json::array();
    for (int i = 0; i < 1000; ++i)
        many.push_back(*CSHistory::getPostLog(i, "话题" + std::to_string(i)));
    ASSERT_TRUE(CSHistory::saveLog(many));
    ASSERT_TRUE(CSHistory::addCSLog(CSHistory::getPostLog(1000, "最新")));
    // Nothing is held in memory: a fresh read of the file is the whole list.
    Json list = CSHistory::getCSHistors();
    ASSERT_EQ(list.size(), 1001u);
    EXPECT_EQ(list[0]["title"], "最新");

    // A damaged file reads as an empty history.
    ASSERT_TRUE(pf::file::write(CSHistory::filePath(), "not an archive"));
    EXPECT_EQ(CSHistory::getCSHistors(), Json::array());
}

}  // namespace
