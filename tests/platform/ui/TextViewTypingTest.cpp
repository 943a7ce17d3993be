// Typing into a long text costs one layout of it: the content size, the caret that is scrolled
// into view and the drawing of the view share it, and a text that does not change is not laid
// out again.
#include <gtest/gtest.h>

#include "platform/graphics/PangoContext.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/UITest.h"

namespace {

using namespace pf;

class TextViewTypingTest : public test::UITest {};

TEST_F(TextViewTypingTest, AKeyLaysTheTextOutOnce)
{
    auto view = TextView::create({10, 100, 300, 200});
    window->addSubview(view);
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += i % 7 == 0 ? "湖边 " : "abcdefghij";
    view->setText(text);
    ASSERT_TRUE(view->becomeFirstResponder());
    renderView(*view);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::uint64_t layouts;
    } steps[] = {
        {"a key and the frame after it",
         [&] {
             view->insertText("k");
             renderView(*view);
         },
         1},
        {"the delete key", [&] { view->deleteBackward(); }, 1},
        {"drawing again", [&] { renderView(*view); }, 0},
        {"asking the caret and the size", [&] { (void)view->caretRect(), (void)view->sizeThatFits({300, 0}); }, 0},
        {"a new width", [&] { view->setFrame({10, 100, 250, 200}); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t before = shapingCount();
        step.act();
        EXPECT_EQ(shapingCount() - before, step.layouts);
    }
    EXPECT_GT(view->contentSize().height, 200) << "the content size follows the text at the new width";
    EXPECT_NEAR(view->caretRect().maxY() + view->textContainerInset().bottom, view->contentSize().height, 1.0)
        << "the caret stands on the last line";
}

// A key held down makes one long word: the keys at its end lay it out once, as keys among
// words do, and leave it wrapped where a fresh layout of the same text wraps it.
TEST_F(TextViewTypingTest, AKeyAtTheEndOfALongWordLaysTheTextOutOnce)
{
    auto view = TextView::create({10, 100, 300, 200});
    window->addSubview(view);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "abcdefghij";
    view->setText(text);
    ASSERT_TRUE(view->becomeFirstResponder());
    renderView(*view);
    for (const char* key : {"k", "k", "k"}) {
        const std::uint64_t before = shapingCount();
        view->insertText(key);
        renderView(*view);
        EXPECT_EQ(shapingCount() - before, 1u);
    }
    view->deleteBackward();
    const Rect typed = view->caretRect();
    const double height = view->contentSize().height;
    auto fresh = TextView::create({10, 100, 300, 200});
    fresh->setText(view->text());
    fresh->setSelectedRange(view->selectedRange());
    EXPECT_EQ(fresh->caretRect(), typed);
    EXPECT_EQ(fresh->contentSize().height, height);
}

}  // namespace
