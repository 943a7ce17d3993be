/*
 * Checks NotificationCenter. An observation ties a handler to an owner, a name and an optional
 * sender, and post calls the matching handlers in the order they were added. A handler whose owner
 * has gone is not called, and its observation is dropped. Removals made while a post runs take
 * effect for the rest of that post, while additions are first heard at the next one. The fixture
 * puts the main run loop on a manual clock and gives each case its own centre and a shared log of
 * events.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"

using pf::Json;
using pf::Notification;
using pf::NotificationCenter;

namespace {

// Records its own destruction in the shared log, so a case can see exactly when the last
// shared_ptr to it went, relative to the handler calls.
struct Screen {
    Screen(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    ~Screen() { log->push_back(name + " destroyed"); }
    std::vector<std::string>* log;
    std::string name;
    int calls = 0;
};

}  // namespace

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }

    // Screens are shared so the centre can see when the last outside owner lets go of one.
    std::shared_ptr<Screen> screen(const std::string& name)
    {
        return std::make_shared<Screen>(&log, name);
    }
    // Every observation is owned by a screen of this fixture's own centre.
    NotificationCenter center;
    std::vector<std::string> log;
};

TEST_F(NotificationTest, DeliveredInOrderOfAddingAndFilteredBySender)
{
    auto a = screen("a"), b = screen("b");
    int keyboard = 0, field = 0;
    // A null sender matches posts from any sender; a non-null sender matches only posts that carry
    // that same pointer.
    center.observe(b, "changed", nullptr, [&](Screen& s, const Notification& n) {
        log.push_back(s.name + ":" + n.userInfo.value("v", ""));
    });
    center.observe(a, "changed", &field, [&](Screen& s, const Notification&) { log.push_back(s.name + ":field"); });
    center.observe(a, "changed", nullptr, [&](Screen& s, const Notification&) { log.push_back(s.name + ":any"); });

    center.post("changed", &keyboard, Json{{"v", "k"}});
    center.post("changed", &field, Json{{"v", "f"}});
    center.post("other");
    // The keyboard post reaches b and a's catch-all handler. The field post reaches all three in
    // adding order, and "other" has no observers.
    EXPECT_EQ(log, (std::vector<std::string>{"b:k", "a:any", "b:f", "a:field", "a:any"}));
}

TEST_F(NotificationTest, GoneOwnerIsNeverCalledAndItsObservationsGo)
{
    auto a = screen("a");
    auto b = screen("b");
    center.observe(a, "n", nullptr, [](Screen& s, const Notification&) { ++s.calls; });
    // addObserver takes a handler with no owner parameter, yet the owner still decides whether it
    // runs and whether the observation stays.
    center.addObserver(b, "n", nullptr, [raw = b.get()](const Notification&) { ++raw->calls; });
    EXPECT_EQ(center.observationCount(), 2u);
    a.reset();
    b.reset();
    center.post("n");  // would touch freed screens (ASan) if called
    // The post both skips the two handlers and removes their observations, leaving none.
    EXPECT_EQ(center.observationCount(), 0u);
}

TEST_F(NotificationTest, RemovalDuringAPostStopsLaterObserversAtOnce)
{
    auto a = screen("a"), b = screen("b"), c = screen("c");
    center.observe(a, "n", nullptr, [&](Screen& s, const Notification&) {
        log.push_back("a");
        center.removeObserver(b.get());
        center.removeObserver(&s, "n");  // itself, while running
    });
    center.observe(b, "n", nullptr, [&](Screen&, const Notification&) { log.push_back("b"); });
    center.observe(c, "n", nullptr, [&](Screen&, const Notification&) {
        log.push_back("c");
        // Added during the post: first heard at the next post.
        center.observe(c, "n", nullptr, [&](Screen&, const Notification&) { log.push_back("c2"); });
    });
    // a runs first and removes b and itself, so b is skipped within the same post; c then adds c2,
    // which is not called during this post.
    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    center.post("n");
    // a and b are gone, leaving c and then the c2 it added, in adding order.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "c2"}));
}

TEST_F(NotificationTest, OwnerDroppedByItsOwnHandlerLivesUntilTheHandlerReturns)
{
    auto a = screen("a");
    // The handler drops the only outside reference to a, yet s stays usable, so the centre holds
    // the owner for the length of the call. The destructor runs right after the handler returns
    // and before b is called.
    auto id = center.observe(a, "logout", nullptr, [&](Screen& s, const Notification&) {
        a.reset();  // the screen closes in response
        log.push_back("handled by " + s.name);  // still alive here
    });
    auto b = screen("b");
    center.observe(b, "logout", nullptr, [&](Screen&, const Notification&) { log.push_back("b"); });
    center.post("logout");
    EXPECT_EQ(log, (std::vector<std::string>{"handled by a", "a destroyed", "b"}));
    // removeObservation takes the id that observe returned, which leaves only b's observation.
    center.removeObservation(id);
    EXPECT_EQ(center.observationCount(), 1u);
    // defaultCenter returns the same object on every call.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

TEST_F(NotificationTest, AnObservationWhoseEndEndsOthersLeavesTheRestWhole)
{
    // What a handler holds may, as it goes, remove or add observations of its own (a screen
    // released with the handler that held it last).
    struct Leaving {
        NotificationCenter* center = nullptr;
        const void* other = nullptr;
        std::shared_ptr<int> owner;
        // Runs when the last copy of the handler that captured it is destroyed, which here happens
        // inside removeObservation.
        ~Leaving()
        {
            if (!center)
                return;
            center->removeObserver(other);
            for (int i = 0; i < 40; ++i)
                center->addObserver(owner, "later", nullptr, [](const Notification&) {});
        }
    };
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2), third = std::make_shared<int>(3);
    int heard = 0;
    auto leaving = std::make_shared<Leaving>();
    leaving->center = &center;
    leaving->other = second.get();
    leaving->owner = third;
    auto id = center.addObserver(first, "n", nullptr, [leaving](const Notification&) {});
    leaving.reset();
    center.addObserver(second, "n", nullptr, [&](const Notification&) { heard += 10; });
    center.addObserver(third, "n", nullptr, [&](const Notification&) { ++heard; });
    // Destroying the handler removes second's observation and adds 40 for third while the centre
    // is itself removing one. Only third's handler should then be heard.
    center.removeObservation(id);
    center.post("n");
    EXPECT_EQ(heard, 1);
    // Third's own observation plus the 40 that the destructor added.
    EXPECT_EQ(center.observationCount(), 41u);
}
