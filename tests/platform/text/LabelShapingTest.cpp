// Labels keep their shaped text: drawing again, a scroll of the table they sit in, or setting
// the text they already show costs no shaping; a new text, font, width or line setting does.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using namespace pf;

class LabelShapingTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().useManualClock(1.7e9); }

    // How many shapings `step` costs.
    template <class Step>
    std::uint64_t shapingsOf(Step step)
    {
        const std::uint64_t before = shapingCount();
        step();
        return shapingCount() - before;
    }
};

TEST_F(LabelShapingTest, ALabelIsShapedAgainOnlyWhenWhatItShowsChanges)
{
    for (bool attributed : {false, true}) {
        SCOPED_TRACE(attributed ? "attributed" : "plain");
        auto label = Label::create({0, 0, 120, 40});
        const std::string text = "湖边的第一个话题 a topic title that runs on";
        if (attributed)
            label->setAttributedText(AttributedString(text));
        else
            label->setText(text);
        renderView(*label, 2);
        label->sizeThatFits({120, 0});

        EXPECT_EQ(shapingsOf([&] {
                      renderView(*label, 2);
                      label->sizeThatFits({120, 0});
                      if (!attributed)
                          label->setText(text);
                      label->setFrame({0, 0, 120, 40});
                      label->setTextColor(Color::red());
                      label->setHighlighted(true);
                      renderView(*label, 2);
                  }),
                  0u);

        struct Change {
            const char* what;
            std::function<void()> apply;
        } changes[] = {
            {"text", [&] { attributed ? label->setAttributedText(AttributedString("另一个标题")) : label->setText("另一个标题"); }},
            {"font", [&] { label->setFont(Font::boldSystemFontOfSize(15)); }},
            {"width", [&] { label->setFrame({0, 0, 60, 40}); }},
            {"lines", [&] { label->setNumberOfLines(2); }},
        };
        for (const auto& change : changes) {
            if (attributed && std::string(change.what) == "lines")
                continue;  // an attributed label lays out all its lines and cuts them at drawing
            EXPECT_GT(shapingsOf([&] {
                          change.apply();
                          renderView(*label, 2);
                      }),
                      0u)
                << change.what;
            EXPECT_EQ(shapingsOf([&] { renderView(*label, 2); }), 0u) << change.what;
        }
    }
}

class ShapingRows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText("话题 " + std::to_string(ip.row) + ": a topic title that runs on and on");
        cell->detailTextLabel()->setText("回复 " + std::to_string(ip.row * 7) + " · 12-14 09:30");
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 64; }
};

TEST_F(LabelShapingTest, AScrollDoesNotShapeTheLabelsOfRowsThatStay)
{
    auto rows = std::make_shared<ShapingRows>();
    auto window = Window::create();
    auto table = TableView::create({0, 0, 320, 568});
    window->addSubview(table);
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    renderView(*window, 2);

    // ShapingRows 0 to 8 are on screen before and after these steps: none comes or goes.
    EXPECT_EQ(shapingsOf([&] {
                  for (double y : {2.0, 5.0, 7.0, 3.0}) {
                      table->setContentOffset({0, y});
                      renderView(*window, 2);
                  }
              }),
              0u);
    // A row coming into view is shaped once, when it is given its text.
    const std::uint64_t entering = shapingsOf([&] {
        table->setContentOffset({0, 80});
        renderView(*window, 2);
    });
    EXPECT_GT(entering, 0u);
    EXPECT_LE(entering, 8u);
}

}  // namespace
