// What the input method commits while the client is busy is typed in one go: the keys come out
// in order, as one change of the text, and a key pressed after them comes after them.
#include "app/desktop/KeyInput.h"

#include "platform/graphics/PangoContext.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

class ChangeCount : public TextViewDelegate {
public:
    void textViewDidChange(TextView&) override { ++changes; }
    int changes = 0;
};

class KeyQueueTest : public test::UITest {};

TEST_F(KeyQueueTest, QueuedKeysAreTypedAsOneChange)
{
    KeyInput keys;
    EXPECT_FALSE(keys.queue("x")) << "nothing takes text yet";
    EXPECT_FALSE(keys.hasQueued());

    auto view = TextView::create({10, 100, 300, 200});
    auto log = std::make_shared<ChangeCount>();
    view->delegate = log;
    window->addSubview(view);
    view->setText("湖边");
    ASSERT_TRUE(view->becomeFirstResponder());

    for (const char* key : {"a", "b", "", "你好", "c"})
        keys.queue(key);
    EXPECT_EQ(view->text(), "湖边") << "nothing is typed before the flush";
    const std::uint64_t before = shapingCount();
    EXPECT_TRUE(keys.flush());
    EXPECT_EQ(view->text(), "湖边ab你好c");
    EXPECT_EQ(log->changes, 1);
    EXPECT_EQ(shapingCount() - before, 1u) << "one layout for all the keys";
    EXPECT_FALSE(keys.flush());

    // A key that comes after queued text acts after it; so does text committed at once.
    keys.queue("de");
    EXPECT_TRUE(keys.keyPressed(KeyInput::Key::Backspace, false));
    EXPECT_EQ(view->text(), "湖边ab你好cd");
    keys.queue("f");
    EXPECT_TRUE(keys.commit("g"));
    EXPECT_EQ(view->text(), "湖边ab你好cdfg");
    EXPECT_FALSE(keys.hasQueued());
}

}  // namespace
