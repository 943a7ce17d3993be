// The sanitized build's leak check, as the window runs: every turn of the client's loop there
// starts from a GLib callback, so a leak made in a reply handler, a tap or a timer has GLib's
// frames on its allocation stack. The libraries left out of the check must not hide it.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)

// Nothing keeps the block: it is unreachable once the callback returns.
[[gnu::noinline]] void leakFourKilobytes()
{
    static void* volatile held = nullptr;
    held = std::malloc(4096);
    std::memset(held, 1, 4096);
    held = nullptr;
}

TEST(LeakCheckDeathTest, AnOwnLeakMadeFromTheGlibLoopIsReported)
{
    // A program of its own, started afresh: its leaks are only the ones made here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
            g_idle_add(
                +[](gpointer data) -> gboolean {
                    leakFourKilobytes();
                    g_main_loop_quit(static_cast<GMainLoop*>(data));
                    return G_SOURCE_REMOVE;
                },
                loop);
            g_main_loop_run(loop);
            g_main_loop_unref(loop);
            std::_Exit(__lsan_do_recoverable_leak_check() ? 7 : 0);
        },
        ::testing::ExitedWithCode(7), "LeakSanitizer: detected memory leaks.*Direct leak of 4096 byte");
}

#endif

}  // namespace
