#include "app/desktop/KeyInput.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

// A view that edits text, recording what it is sent.
class Field : public View {
public:
    static std::shared_ptr<Field> create(const Rect& frame) { return std::shared_ptr<Field>(new Field(frame)); }
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { log += "[" + text + "]"; }
    void deleteBackward() override { log += "<del>"; }
    std::string log;

protected:
    using View::View;
};

class KeyInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        window->makeKeyAndVisible();
        auto panel = View::create({0, 300, 320, 100});
        window->addSubview(panel);
        field = Field::create({10, 20, 300, 30});
        panel->addSubview(field);
    }
    void TearDown() override { field->resignFirstResponder(); }

    std::shared_ptr<Window> window;
    std::shared_ptr<Field> field;
    KeyInput keys;
};

}  // namespace

TEST_F(KeyInputTest, CommitsAndKeysReachTheFirstResponder)
{
    using Key = KeyInput::Key;
    struct Event {
        const char* commit;  // null: a key
        Key key;
        bool shortcut;
        bool taken;
    } events[] = {
        {"你好", Key::Other, false, true},  // composed by the input method
        {"a", Key::Other, false, true},
        {"", Key::Other, false, false},
        {nullptr, Key::Backspace, false, true},
        {nullptr, Key::Return, false, true},
        {nullptr, Key::Return, true, false},  // Control-Return is the desktop's
        {nullptr, Key::Backspace, true, false},
        {nullptr, Key::Other, false, false},
        {"བོད", Key::Other, false, true},
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const auto& e : events) {
        SCOPED_TRACE(e.commit ? e.commit : "key");
        EXPECT_EQ(e.commit ? keys.commit(e.commit) : keys.keyPressed(e.key, e.shortcut), e.taken);
    }
    EXPECT_EQ(field->log, "[你好][a]<del>[\n][བོད]");

    // Once nobody takes text, nothing is typed and the desktop may use the keys.
    field->resignFirstResponder();
    field->log.clear();
    EXPECT_FALSE(keys.commit("x"));
    EXPECT_FALSE(keys.keyPressed(Key::Backspace, false));
    EXPECT_FALSE(keys.keyPressed(Key::Return, false));
    EXPECT_EQ(field->log, "");
}

TEST_F(KeyInputTest, CandidatesGoBesideTheFieldBeingTyped)
{
    EXPECT_EQ(KeyInput::targetRect(), std::nullopt);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(KeyInput::targetRect(), (Rect{10, 320, 300, 30}));
    field->removeFromSuperview();
    EXPECT_EQ(KeyInput::targetRect(), std::nullopt) << "a field out of the window shows no candidates";
}
