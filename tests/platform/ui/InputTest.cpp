/*
 * Drives text input and touch handling through a live test window. Focus changes raise keyboard
 * show and hide notices, and text controls consult their delegates and grow or scroll with their
 * text. The on-screen keyboard, and views riding on it, swallow touches in the area they held
 * until their slide-away ends. Gesture recognizers settle conflicts among themselves and with
 * controls. Each test builds views on the fixture's window, feeds input and moves the clock with
 * the UITest helpers (tap, typeText, drag, advance, settle), and then checks what the window shows
 * or reports.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/UITest.h"

using namespace pf;
using namespace pf::test;

namespace {

// Records every keyboard show and hide notice posted while a test runs, so tests compare the whole
// sequence and not only the keyboard's final state.
class InputTest : public UITest {
protected:
    // Every keyboard notice as "name height@y".
    std::vector<std::string> notices;
    // Token handed to addObserver for each registration made in this fixture, including the extra
    // will-hide observer one test adds.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    void SetUp() override
    {
        // Registration comes after the base setup so the window and keyboard the notices describe
        // already exist.
        UITest::SetUp();
        for (const char* name : {kKeyboardWillShowNotification, kKeyboardWillHideNotification}) {
            NotificationCenter::defaultCenter().addObserver(owner, name, nullptr, [this](const Notification& n) {
                Rect end = Keyboard::frameEnd(n);
                // The end frame's height and top edge say where the keyboard settles: on the
                // 568-point window a 216-point keyboard shows at 568 - 216 = 352.
                notices.push_back(std::string(n.name == kKeyboardWillShowNotification ? "show " : "hide ") +
                                  std::to_string(int(end.height())) + "@" + std::to_string(int(end.y())));
                // Every notice, show or hide, must carry the same quarter-second slide.
                EXPECT_DOUBLE_EQ(Keyboard::animationDuration(n), 0.25);
            });
        }
    }
};

TEST_F(InputTest, KeyboardNoticesFollowFocusAndInputViews)
{
    auto a = TextField::create({10, 100, 200, 30});
    auto b = TextView::create({10, 150, 200, 80});
    window->addSubview(a);
    window->addSubview(b);
    ASSERT_TRUE(tap(a));
    EXPECT_TRUE(a->isFirstResponder());
    // Exactly one notice, because the first tap is the first focus change since setup.
    EXPECT_EQ(notices, std::vector<std::string>{"show 216@352"});
    ASSERT_TRUE(tap(b));
    EXPECT_EQ(notices.size(), 1u) << "moving focus keeps the keyboard up";

    auto faces = View::create({0, 0, 320, 200});
    b->setInputView(faces);
    b->reloadInputViews();
    // Reloading with a 200-point input view re-posts a show with the new end frame: 568 - 200 =
    // 368.
    EXPECT_EQ(notices.back(), "show 200@368");
    settle();
    EXPECT_EQ(faces->window(), window) << "the input view is on screen in the keyboard's place";
    b->setInputView(nullptr);
    b->reloadInputViews();
    // Clearing the input view brings back the standard 216-point frame with another show notice.
    EXPECT_EQ(notices.back(), "show 216@352");

    window->endEditing(true);
    // A hide keeps the keyboard's height but puts its top at the window's bottom edge, 568.
    EXPECT_EQ(notices.back(), "hide 216@568");
    EXPECT_FALSE(Keyboard::shared().isVisible());
    window->endEditing(true);
    // Four notices in all: the first show, two shows from reloading input views, and one hide.
    EXPECT_EQ(notices.size(), 4u) << "no second hide";
}

TEST_F(InputTest, TextFieldAsksBeforeChangesInUtf16RangesAndReturnEndsOnExit)
{
    struct Limit : TextFieldDelegate {
        std::vector<TextRange> ranges;
        int returns = 0;
        bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& r) override
        {
            ranges.push_back(range);
            // The length check is in UTF-16 units: current length, minus the replaced range, plus
            // the replacement, must stay at most 4. Deleting 'a' asks for {2,1}: 3 - 1 + 0 = 2,
            // kept.
            return utf16::length(f.text()) - range.length + utf16::length(r) <= 4;
        }
        bool textFieldShouldReturn(TextField& f) override
        {
            ++returns;
            // Resigning inside the delegate is what ends editing when Return is pressed.
            f.resignFirstResponder();
            return true;
        }
    };
    auto field = TextField::create({10, 100, 200, 30});
    auto limit = std::make_shared<Limit>();
    field->delegate = limit;
    int changes = 0;
    field->addTarget([&](Control&) { ++changes; }, ControlEvent::EditingChanged);
    window->addSubview(field);
    tap(field);
    typeText("😀a");  // three UTF-16 units
    typeText("bc");   // would make five: refused
    EXPECT_EQ(field->text(), "😀a");
    // typeText hands each string to the delegate as one change, so the two strings produce two
    // range queries.
    EXPECT_EQ(limit->ranges, (std::vector<TextRange>{{0, 0}, {3, 0}}));
    pressDelete();
    // The backward delete takes the single unit before the caret at 3.
    EXPECT_EQ(limit->ranges.back(), (TextRange{2, 1}));
    pressDelete();
    EXPECT_EQ(limit->ranges.back(), (TextRange{0, 2})) << "the emoji goes as a whole";
    EXPECT_EQ(field->text(), "");
    // EditingChanged fires only for accepted changes: the insert and both deletes. The refused
    // "bc" does not count.
    EXPECT_EQ(changes, 3);
    pressReturn();
    EXPECT_EQ(limit->returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(InputTest, TheFieldsCaretIsDrawnInItsTint)
{
    const Color systemBlue = Color::rgb255(0, 122, 255);
    auto field = TextField::create({10, 100, 200, 30});
    field->setText("abc");
    window->addSubview(field);
    ASSERT_TRUE(tap(field));
    EXPECT_GT(pixelsNear(*field, systemBlue), 0) << "the system blue when no tint was set";
    field->setTintColor(Color::red());
    const int caret = pixelsNear(*field, Color::red());
    // The lower bound is 2 * 2 * 14 = 56 pixels near red.
    EXPECT_GE(caret, 2 * 2 * 14) << "a caret two points wide, as high as the line, at 2x";
    // After setTintColor the caret is already redrawn in red, with no blue left.
    EXPECT_EQ(pixelsNear(*field, systemBlue), 0);
    window->endEditing(true);
    EXPECT_EQ(pixelsNear(*field, Color::red()), 0) << "no caret once the field stops editing";
}

TEST_F(InputTest, TextViewInsertsAtTheCursorAndGrowsWithItsText)
{
    auto tv = TextView::create({0, 0, 200, 40});
    window->addSubview(tv);
    tv->setText("你好世界");
    tv->setSelectedRange({2, 0});
    // Selection {2,0} puts the caret after the first two characters; each of these CJK characters
    // is one UTF-16 unit.
    tv->insertText("[f001]");
    EXPECT_EQ(tv->text(), "你好[f001]世界");
    // The caret lands after the insertion: 2 + the 6 units of "[f001]" = 8.
    EXPECT_EQ(tv->selectedRange(), (TextRange{8, 0}));
    tv->setSelectedRange({0, 2});
    // With a non-empty selection, deleteBackward removes the selected two characters rather than
    // the one before the caret.
    tv->deleteBackward();
    EXPECT_EQ(tv->text(), "[f001]世界");
    double one = tv->contentSize().height;
    tv->setText(std::string(200, 'x') + " end");
    // 204 characters wrap over several lines in a 200-point-wide view, so the content height more
    // than doubles.
    EXPECT_GT(tv->contentSize().height, one * 2);
    tv->setEditable(false);
    tv->insertText("y");
    // Once the view is not editable, insertText leaves the text unchanged, so it still ends with "
    // end".
    EXPECT_EQ(tv->text().back(), 'd');
}

TEST_F(InputTest, ALongTextScrollsSoThatTheCaretStaysInView)
{
    const Color caretBlue = Color::rgb255(0, 122, 255);
    auto tv = TextView::create({0, 100, 200, 80});
    tv->setFont(Font::systemFontOfSize(15));
    window->addSubview(tv);
    ASSERT_TRUE(tap(tv));
    for (int i = 0; i < 12; ++i) {
        Keyboard::shared().type("line " + std::to_string(i));
        Keyboard::shared().pressReturn();
        // The caret must stay visible after each line, so the view has to scroll as the text grows
        // past its 80-point height.
        EXPECT_GT(pixelsNear(*tv, caretBlue), 0) << "typing line " << i;
    }
    EXPECT_GT(tv->contentSize().height, 200);
    const double atEnd = tv->contentOffset().y;
    // The offset sits within one point of the largest offset, i.e. scrolled to the bottom.
    EXPECT_NEAR(atEnd, tv->maximumContentOffset().y, 1) << "the caret is on the last line";

    tv->setSelectedRange({0, 0});
    // The offset is already 0 when setSelectedRange returns, with no clock advanced.
    EXPECT_DOUBLE_EQ(tv->contentOffset().y, 0) << "moving the caret to the start scrolls back";
    EXPECT_GT(pixelsNear(*tv, caretBlue), 0);
    tv->setSelectedRange({utf16::length(tv->text()), 0});
    EXPECT_DOUBLE_EQ(tv->contentOffset().y, atEnd);
    Keyboard::shared().type("and a long last line that wraps over more than one line of the view");
    // The wrapped line adds height below atEnd, so the view scrolls further down.
    EXPECT_GT(tv->contentOffset().y, atEnd) << "a wrapped line is followed too";
    EXPECT_GT(pixelsNear(*tv, caretBlue), 0);

    // A finger drags the text down to its start, and typing brings the caret back.
    const Point mid = tv->center();
    // A 330-point downward drag pulls past the top; advance(2) lets the view settle at offset 0,
    // with the caret out of view.
    drag({{mid.x, mid.y - 30}, {mid.x, mid.y}, {mid.x, mid.y + 30}, {mid.x, mid.y + 300}});
    advance(2);
    EXPECT_DOUBLE_EQ(tv->contentOffset().y, 0);
    EXPECT_EQ(pixelsNear(*tv, caretBlue), 0);
    Keyboard::shared().deleteBackward();
    // Any edit scrolls the caret back into view.
    EXPECT_GT(pixelsNear(*tv, caretBlue), 0);

    // Emptied, the text takes no more room than the view and rests at the top.
    tv->setText("");
    EXPECT_DOUBLE_EQ(tv->contentOffset().y, 0);
}

TEST_F(InputTest, TheKeyboardShowsKeysThatTypeWhenTapped)
{
    auto tv = TextView::create({0, 100, 200, 80});
    window->addSubview(tv);
    ASSERT_TRUE(tap(tv));
    settle();
    auto host = Keyboard::shared().hostView();
    ASSERT_TRUE(host);
    EXPECT_GT(pixelsNear(*host, Color::white()), 1000) << "white letter keys";
    EXPECT_GT(pixelsNear(*host, Color::black()), 100) << "letters on the keys";
    for (const char* key : {"h", "i", "space", "o", "delete", "return", "q"}) {
        const Rect frame = Keyboard::shared().keyFrame(key);
        ASSERT_FALSE(frame.isEmpty()) << key;
        // Each key's centre lies inside the keyboard's frame, so the tap lands on the keyboard and
        // not on a view beneath it.
        EXPECT_TRUE(Keyboard::shared().frame().contains(frame.center())) << key;
        ASSERT_TRUE(tapAt(frame.center())) << key;
    }
    // The "delete" key removes the typed 'o', which leaves "hi \nq".
    EXPECT_EQ(tv->text(), "hi \nq");

    // An input view takes the keys' place.
    tv->setInputView(View::create({0, 0, 320, 200}));
    tv->reloadInputViews();
    settle();
    // The input view replaces the keys inside the same host view, so no black key letters remain.
    EXPECT_EQ(pixelsNear(*host, Color::black()), 0);
}

TEST_F(InputTest, TheKeyboardTakesTheTouchesWhereItWasWhileItSlidesAway)
{
    auto field = TextField::create({10, 100, 200, 30});
    window->addSubview(field);
    std::vector<std::string> taps;
    auto button = [&](const char* name, Rect frame) {
        auto b = Button::create(frame);
        b->addTarget([&taps, name](Control&) { taps.push_back(name); }, ControlEvent::TouchUpInside);
        window->addSubview(b);
        return b;
    };
    auto under = button("under", {0, 400, 320, 100});   // where the keyboard stands
    auto above = button("above", {0, 200, 320, 100});
    ASSERT_TRUE(tap(field));
    settle();
    ASSERT_TRUE(Keyboard::shared().frame().contains(under->center()));

    field->resignFirstResponder();
    // tapAt returns true because the keyboard's old area takes the touch, yet no button action
    // runs.
    EXPECT_TRUE(tapAt(under->center()));
    EXPECT_TRUE(tapAt(above->center()));
    EXPECT_EQ(taps, std::vector<std::string>{"above"}) << "only the place the keyboard left takes no touch";
    // After one full slide duration the keyboard is down, and its area passes touches on again.
    advance(Keyboard::kAnimationDuration);
    EXPECT_TRUE(tapAt(under->center()));
    EXPECT_EQ(taps, (std::vector<std::string>{"above", "under"})) << "once it is down";

    // Up again while it slides away: its keys type as ever, and what lies above it is reached.
    ASSERT_TRUE(tap(field));
    settle();
    field->resignFirstResponder();
    // Focusing again during the slide raises the keyboard before the first slide ends.
    ASSERT_TRUE(tap(field));
    ASSERT_TRUE(tapAt(Keyboard::shared().keyFrame("q").center()));
    EXPECT_EQ(field->text(), "q");
    // Advancing by one duration passes the moment the first slide would have ended.
    advance(Keyboard::kAnimationDuration);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().hostView()->window(), window) << "the first slide's end leaves it in place";
}

TEST_F(InputTest, AViewRidingOnTheKeyboardCountsAsTheKeyboardForTouchesUntilItsSlideEnds)
{
    auto field = TextField::create({10, 100, 200, 30});
    window->addSubview(field);
    std::vector<std::string> taps;
    auto button = [&](const char* name, Rect frame, const std::shared_ptr<View>& parent) {
        auto b = Button::create(frame);
        b->addTarget([&taps, name](Control&) { taps.push_back(name); }, ControlEvent::TouchUpInside);
        parent->addSubview(b);
        return b;
    };
    auto under = button("under", {0, 250, 320, 100}, window);
    // A bar on the keyboard's top edge that leaves at once when the keyboard goes down, as a
    // reply bar does, and a rider that is hidden, whose place takes nothing.
    auto bar = View::create({0, 352 - 44, 320, 44});
    // send spans x 260 to 320 inside the bar.
    auto send = button("send", {260, 0, 60, 44}, bar);
    window->addSubview(bar);
    auto hidden = View::create({0, 260, 320, 20});
    hidden->setHidden(true);
    window->addSubview(hidden);
    Keyboard::shared().addRider(bar);
    Keyboard::shared().addRider(hidden);
    // On will-hide this observer moves the bar off-screen to y 568 at once, so after resigning,
    // the bar is no longer where send was.
    NotificationCenter::defaultCenter().addObserver(owner, kKeyboardWillHideNotification, nullptr,
                                                    [bar](const Notification&) { bar->setFrame({0, 568, 320, 44}); });
    ASSERT_TRUE(tap(field));
    settle();
    // With the bar at y 308, send's window centre is (290, 308 + 22 = 330), which lies inside
    // under's frame (y 250 to 350).
    const Point sendPlace = send->convertRectToView(send->bounds(), nullptr).center();
    ASSERT_TRUE(under->frame().contains(sendPlace));

    ASSERT_TRUE(tap(send));
    field->resignFirstResponder();
    // Swallowed: the bar's old place still counts as keyboard until the slide ends, even though
    // the bar has moved.
    EXPECT_TRUE(tapAt(sendPlace));
    // (160,270) lies inside both the hidden rider's frame (y 260 to 280) and under's frame; the
    // hidden rider claims no area, so the tap reaches under.
    EXPECT_TRUE(tapAt({160, 270}));
    EXPECT_EQ(taps, (std::vector<std::string>{"send", "under"})) << "the bar's place takes the second click";
    advance(Keyboard::kAnimationDuration);
    // After the slide ends, the same point reaches under.
    EXPECT_TRUE(tapAt(sendPlace));
    EXPECT_EQ(taps, (std::vector<std::string>{"send", "under", "under"})) << "once the keyboard is down";
}

TEST_F(InputTest, DoubleTapWinsOverASingleTapThatWaitsForItToFail)
{
    auto view = View::create({0, 0, 320, 568});
    window->addSubview(view);
    int singles = 0, doubles = 0;
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { ++singles; });
    auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { ++doubles; });
    twice->numberOfTapsRequired = 2;
    // single recognizes only after twice has failed, and twice can only fail some time after a tap
    // ends.
    single->requireGestureRecognizerToFail(twice);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    tapAt({100, 100});
    EXPECT_EQ(singles, 0) << "waits for the double tap to fail";
    // 0.4 seconds after one tap, the double tap has failed, which releases the single.
    advance(0.4);
    EXPECT_EQ(singles, 1);

    tapAt({100, 100});
    advance(0.1);
    // The second tap comes 0.1 s later and 2 points away, within what the double tap accepts.
    tapAt({102, 101});
    EXPECT_EQ(doubles, 1);
    advance(1);
    EXPECT_EQ(singles, 1) << "the single tap failed with the double one recognized";
}

TEST_F(InputTest, LongPressPanAndSwipeReportTheirStates)
{
    auto view = View::create({0, 0, 320, 568});
    window->addSubview(view);
    std::vector<GestureState> pressStates;
    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer& g) { pressStates.push_back(g.state()); });
    press->minimumPressDuration = 1.0;
    view->addGestureRecognizer(press);
    // 0.5 seconds is below the 1.0-second minimum, so the recognizer never begins.
    longPress(view, 0.5);
    EXPECT_TRUE(pressStates.empty()) << "too short";
    longPress(view, 1.2);
    // A 1.2-second press begins once the minimum passes and ends when the finger lifts.
    EXPECT_EQ(pressStates, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
    view->removeGestureRecognizer(press);

    Point moved;
    std::vector<GestureState> panStates;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& g) {
        panStates.push_back(g.state());
        moved = static_cast<PanGestureRecognizer&>(g).translationInView(view.get());
    });
    view->addGestureRecognizer(pan);
    drag({{50, 50}, {55, 50}, {70, 60}, {90, 80}});
    EXPECT_EQ(panStates.front(), GestureState::Began);
    EXPECT_EQ(panStates.back(), GestureState::Ended);
    // Translation runs from the drag's first point (50,50) to its last (90,80): 40 across and 30
    // down.
    EXPECT_DOUBLE_EQ(moved.x, 40);
    EXPECT_DOUBLE_EQ(moved.y, 30);
    view->removeGestureRecognizer(pan);

    int swipes = 0;
    auto swipe = SwipeGestureRecognizer::create([&](GestureRecognizer&) { ++swipes; });
    swipe->direction = static_cast<unsigned>(SwipeDirection::Left);
    view->addGestureRecognizer(swipe);
    // A 100-point leftward drag with 4 points of vertical drift is recognized as a left swipe.
    drag({{250, 100}, {200, 102}, {150, 104}});
    EXPECT_EQ(swipes, 1);
    drag({{100, 100}, {150, 102}, {200, 104}});
    EXPECT_EQ(swipes, 1) << "wrong direction";
}

TEST_F(InputTest, ButtonsKeepTheirTapsUnderATapRecognizerButALongPressOnThemCancelsTheTap)
{
    auto backdrop = View::create({0, 0, 320, 568});
    window->addSubview(backdrop);
    auto button = Button::create({100, 100, 80, 40});
    button->setTitle("赞", ControlState::Normal);
    backdrop->addSubview(button);
    int backdropTaps = 0, buttonTaps = 0, presses = 0;
    // The backdrop's tap recognizer does not take touches that land on the button, so the button
    // still gets TouchUpInside.
    backdrop->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++backdropTaps; }));
    button->addTarget([&](Control&) { ++buttonTaps; }, ControlEvent::TouchUpInside);
    EXPECT_TRUE(tapText("赞"));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(backdropTaps, 0);
    tapAt({10, 10});
    EXPECT_EQ(backdropTaps, 1);

    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Began)
            ++presses;
    });
    button->addGestureRecognizer(press);
    // The long press on the button itself cancels the button's tracking, so no TouchUpInside fires
    // and no highlight remains.
    longPress(button, 1.0);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(buttonTaps, 1) << "the long press took the touch from the button";
    EXPECT_FALSE(button->isHighlighted());
}

}  // namespace
