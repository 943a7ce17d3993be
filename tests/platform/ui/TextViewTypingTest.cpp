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

}  // namespace
