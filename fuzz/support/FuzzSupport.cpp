/*
 * Shared support for the fuzz targets. prepare() runs once per process: it roots the client's home
 * in a fresh temporary folder, fixes the run loop's clock and silences the log.
 * answerRequestsWith() and the loopback reply server feed canned replies to the client's requests,
 * while settleRequests() and resetProcess() drain pending work between inputs. Stage shows a
 * screen in a window and later leaves it by staying, popping or dismissing, so show() must come
 * before leave(). The reply server's body is shared through a mutex between the caller's thread
 * and the server's own accept thread.
 */
#include "fuzz/support/FuzzSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/client/ClientScreens.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pf::fuzz {

namespace {

std::string& homePath()
{
    // Stays empty until prepare() makes the folder, and it also stays empty if mkdtemp fails;
    // removeHome() and home() both depend on this.
    static std::string path;
    return path;
}

void removeHome()
{
    // The guard keeps removeAll away from an empty path when no folder was made.
    if (!homePath().empty())
        file::removeAll(homePath());
}

}  // namespace

void prepare()
{
    // The lambda runs only on the first call, so every input in the process shares one home folder
    // and one clock setup.
    static const bool done = [] {
        // A memory file system when there is one: every atomic write syncs, which on a disk
        // would make the file targets crawl.
        const char* tmp = std::getenv("TMPDIR");
        // A non-empty TMPDIR wins; otherwise /dev/shm is used if it is a directory, else /tmp.
        std::string folder = tmp && *tmp ? tmp : file::isDirectory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = folder + "/fuzz-home-XXXXXX";
        // mkdtemp fills in the XXXXXX inside pattern's own buffer. On failure the home root is
        // left unset.
        if (char* made = ::mkdtemp(pattern.data())) {
            homePath() = made;
            Home::setRoot(homePath());
            std::atexit(removeHome);
        }
        // A manual clock starting from a fixed value makes runs repeat; resetProcess moves it
        // forward.
        RunLoop::main().useManualClock(1.7e9);
        Log::setSink([](Log::Level, const std::string&) {});
        return true;
    }();
    (void)done;
}

void abortOnGuardedThrow()
{
    // Once installed, an exception caught where the loop ran a callback prints its line and
    // aborts, so the fuzzer sees it rather than it passing silently.
    setCallbackFailureReport([](const std::string& line) {
        std::fprintf(stderr, "the client's code threw where the loop ran it: %s\n", line.c_str());
        std::abort();
    });
}

namespace {

std::string& answer()
{
    static std::string body;
    return body;
}

}  // namespace

void answerRequestsWith(std::string body)
{
    answer() = std::move(body);
    // The reply source is installed once. Later calls only replace the body that answer() holds,
    // which the lambda reads at each request.
    static const bool done = [] {
        NetRequest::setReplySource([](const std::string&, const auto&) { return answer(); });
        return true;
    }();
    (void)done;
    ApiUrl::setServerRoot("fuzz://nowhere/");
}

void settleRequests()
{
    // Each of at most 8 rounds drains the loop, then waits up to 5 for active HTTP requests, since
    // finishing one may queue more work. It stops once none are active.
    for (int round = 0; round < 8; ++round) {
        RunLoop::main().runUntilIdle();
        if (HttpClient::shared().activeCount() == 0)
            break;
        RunLoop::main().runUntil([] { return HttpClient::shared().activeCount() == 0; }, 5);
    }
}

void installScreens()
{
    if (Screens::isInstalled())
        return;
    Screens::setInstallList(installClientScreens);
    Screens::installAll();
    // Stand-ins in place of the screens would fuzz nothing and pass.
    if (!Screens::isInstalled())
        std::abort();
}

void resetProcess()
{
    // Advancing 60 first lets timers due within that span fire during the drain. Then every
    // process state except "Image.named" is reset.
    RunLoop::main().advance(60);
    RunLoop::main().runUntilIdle();
    ProcessState::resetAllBut({"Image.named"});
}

const std::string& home()
{
    return homePath();
}

Stage::Leave Stage::leaveFor(std::uint8_t choice, std::size_t senders)
{
    // With senders 4 and choice 10, 10/4 is 2 and 2%3 is 2, giving Dismissed; choice 5 gives 1,
    // Popped. With no senders the result is Stays.
    switch (senders == 0 ? 0 : choice / senders % 3) {
    case 1:
        return Leave::Popped;
    case 2:
        return Leave::Dismissed;
    default:
        return Leave::Stays;
    }
}

Stage::~Stage()
{
    // The window lets go of its screens; what a reply still holds goes with the reply.
    if (window_)
        window_->setRootViewController(nullptr);
}

void Stage::show(const std::shared_ptr<ViewController>& screen)
{
    window_ = Window::create({0, 0, 320, 568});
    switch (leave_) {
    case Leave::Stays:
        stack_ = NavigationController::create(screen);
        window_->setRootViewController(stack_);
        window_->makeKeyAndVisible();
        break;
    // The placeholder root lies beneath the pushed screen, so a pop has a screen to return to.
    case Leave::Popped:
        stack_ = NavigationController::create(ViewController::create());
        window_->setRootViewController(stack_);
        window_->makeKeyAndVisible();
        stack_->pushViewController(screen, false);
        break;
    // The screen gets its own stack, presented over a placeholder root so that leave() can dismiss
    // it.
    case Leave::Dismissed:
        window_->setRootViewController(NavigationController::create(ViewController::create()));
        window_->makeKeyAndVisible();
        stack_ = NavigationController::create(screen);
        window_->rootViewController()->presentViewController(stack_, false);
        break;
    }
    screen->view()->layoutIfNeeded();
}

void Stage::leave()
{
    // Calling leave() before show() does nothing.
    if (!stack_)
        return;
    switch (leave_) {
    case Leave::Stays:
        break;
    case Leave::Popped:
        stack_->popViewControllerAnimated(false);
        break;
    case Leave::Dismissed:
        stack_->dismissViewControllerAnimated(false);
        break;
    }
    // Stays keeps the stack, so the window holds the screen until the destructor clears its root.
    if (leave_ != Leave::Stays)
        stack_.reset();
}

Json replyList(const std::uint8_t* data, std::size_t size)
{
    const auto reply = json::parse(bytes(data, size));
    const Json* list = reply ? json::find(*reply, "list") : nullptr;
    // The result is an empty array unless the input parses and its "list" is an array.
    return list && list->is_array() ? *list : Json::array();
}

namespace {

struct ReplyServer {
    std::mutex mutex;
    std::string reply;
    bool raw = false;
    int port = 0;
};

ReplyServer& replyServerState()
{
    // The server is built on first use. If bind, listen or getsockname fails, it keeps port 0 and
    // no thread is started.
    static ReplyServer* server = [] {
        auto* made = new ReplyServer;  // lives as long as the process, like its thread
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Binding loopback with port 0 lets the kernel choose a free port, which getsockname then
        // reads back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 64) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return made;
        made->port = ntohs(address.sin_port);
        std::thread([made, listener] {
            for (;;) {
                const int fd = ::accept(listener, nullptr, nullptr);
                if (fd < 0)
                    continue;
                // The request's head is read and dropped: every request gets the same reply.
                std::string head;
                char buffer[4096];
                // Reading stops at the blank line ending the head, or when recv returns 0 or an
                // error.
                for (ssize_t n; head.find("\r\n\r\n") == std::string::npos && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                    head.append(buffer, static_cast<std::size_t>(n));
                std::string body;
                bool raw;
                {
                    // The reply is copied under the lock so that a concurrent setReply cannot
                    // change it mid-send.
                    std::lock_guard lock(made->mutex);
                    body = made->reply;
                    raw = made->raw;
                }
                // A raw reply is sent as the entire response, status line and headers included.
                const std::string out = raw ? body
                                            : "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
                for (std::size_t sent = 0; sent < out.size();) {
                    // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE. The
                    // loop covers partial sends.
                    const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<std::size_t>(n);
                }
                ::close(fd);
            }
        }).detach();
        return made;
    }();
    return *server;
}

}  // namespace

std::string replyServer()
{
    // If the server failed to start, the address carries port 0.
    return "http://127.0.0.1:" + std::to_string(replyServerState().port) + "/";
}

void setReply(std::string body)
{
    ReplyServer& server = replyServerState();
    std::lock_guard lock(server.mutex);
    server.reply = std::move(body);
    // Clearing raw means a body set after a raw response is wrapped in a 200 again.
    server.raw = false;
}

void setRawReply(std::string response)
{
    ReplyServer& server = replyServerState();
    std::lock_guard lock(server.mutex);
    server.reply = std::move(response);
    server.raw = true;
}

}  // namespace pf::fuzz

// libFuzzer calls this once before the first input (the replay program, which has a main of its
// own, never does).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pf::fuzz::abortOnGuardedThrow();
    return 0;
}
