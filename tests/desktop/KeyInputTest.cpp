/*
 * Tests KeyInput, which hands text committed by the input method and key presses to whichever text
 * field is being edited, and reports for each event whether it was taken. The fixture puts a field
 * inside a panel that is moved 100 points down, so the field's window rect is not its own frame. A
 * PointerInput click gives the field focus, and then a table of commits and keys checks what each
 * one returns and what text it leaves. A ReturnLog delegate counts how often Return asks the field
 * to return.
 */
#include "app/desktop/KeyInput.h"

#include "app/desktop/PointerInput.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

class ReturnLog : public TextFieldDelegate {
public:
    // Counted once for each Return that KeyInput takes, and nothing more.
    bool textFieldShouldReturn(TextField& field) override
    {
        ++returns;
        return true;
    }
    int returns = 0;
};

class KeyInputTest : public test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // With the panel at y 100, the field's window rect is {10, 120, 300, 30}, which is what
        // targetRect is expected to give.
        auto panel = View::create({0, 100, 320, 100});
        window->addSubview(panel);
        field = TextField::create({10, 20, 300, 30});
        field->delegate = log;
        panel->addSubview(field);
    }

    std::shared_ptr<TextField> field;
    std::shared_ptr<ReturnLog> log = std::make_shared<ReturnLog>();
    KeyInput keys;
};

TEST_F(KeyInputTest, ClickAFieldThenTypeThroughTheInputMethod)
{
    using Key = KeyInput::Key;
    EXPECT_FALSE(keys.commit("x")) << "nothing takes text before a field is tapped";

    PointerInput mouse(window);
    // A press and release at the same point is a tap, and it starts editing the field.
    mouse.buttonPressed(1, {300, 270});
    mouse.buttonReleased(1, {300, 270});
    ASSERT_TRUE(field->isEditing());

    // An empty commit, Key::Other, and Backspace or Return with the shortcut flag set are not
    // taken and leave the text as it was. A plain Return is taken but adds no text.
    struct Event {
        const char* commit;  // null: a key
        Key key;
        bool shortcut;
        bool taken;
        const char* text;    // the field's text afterwards
    } events[] = {
        {"你好", Key::Other, false, true, "你好"},  // composed by the input method
        {"a", Key::Other, false, true, "你好a"},
        {"", Key::Other, false, false, "你好a"},
        {nullptr, Key::Backspace, false, true, "你好"},
        {nullptr, Key::Backspace, true, false, "你好"},  // Control-Backspace is the desktop's
        {nullptr, Key::Other, false, false, "你好"},
        {"བོད", Key::Other, false, true, "你好བོད"},
        {nullptr, Key::Return, true, false, "你好བོད"},
        {nullptr, Key::Return, false, true, "你好བོད"},  // asks the delegate, types nothing
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.commit ? e.commit : "key");
        // A null commit in the table means the row is a key press.
        EXPECT_EQ(e.commit ? keys.commit(e.commit) : keys.keyPressed(e.key, e.shortcut), e.taken);
        EXPECT_EQ(field->text(), e.text);
    }
    // Only the plain Return reached the delegate.
    EXPECT_EQ(log->returns, 1);

    // Once nobody takes text, nothing is typed and the desktop may use the keys.
    field->resignFirstResponder();
    EXPECT_FALSE(keys.commit("x"));
    EXPECT_FALSE(keys.keyPressed(Key::Backspace, false));
    EXPECT_FALSE(keys.keyPressed(Key::Return, false));
    EXPECT_EQ(field->text(), "你好བོད");
}

TEST_F(KeyInputTest, CandidatesGoBesideTheFieldBeingTyped)
{
    // Static: this is the editing field's frame in window coordinates, and nullopt when no field
    // is editing or the field has left the window.
    EXPECT_EQ(KeyInput::targetRect(), std::nullopt);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(KeyInput::targetRect(), (Rect{10, 120, 300, 30}));
    field->removeFromSuperview();
    EXPECT_EQ(KeyInput::targetRect(), std::nullopt) << "a field out of the window shows no candidates";
}

}  // namespace
