// The demo community server: serves a small community on 127.0.0.1 so that the client has
// something to talk to at once.
//
//   demo-server [--port N] [--data FOLDER] [--camera FOLDER]
//
// N defaults to 8765, FOLDER to the demo folder of the resources. --camera writes QR pictures
// of the community's links into a folder, for the client's camera.

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "app/demo-server/DemoServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"

namespace {

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--port N] [--data FOLDER] [--camera FOLDER]\n", program);
    return 2;
}

// The HTTP library lets a second server share a port that another one listens on, and the two
// would then split the requests between them: refuse to start instead.
bool someoneListensOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;  // let the server say what is wrong
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 8765;
    std::string data;
    std::string camera;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--port" || option == "-p") && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end || value < 1 || value > 65535)
                return usage(argv[0]);
            port = static_cast<int>(value);
        } else if ((option == "--data" || option == "-d") && i + 1 < argc) {
            data = argv[++i];
        } else if (option == "--camera" && i + 1 < argc) {
            camera = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }
    if (data.empty())
        data = pf::file::join(pf::Bundle::main().resourcePath(), "demo");
    if (!pf::file::isDirectory(data)) {
        std::fprintf(stderr, "demo-server: no data folder at %s\n", data.c_str());
        return 1;
    }

    if (someoneListensOn(port)) {
        std::fprintf(stderr, "demo-server: port %d on 127.0.0.1 is taken (another demo server?)\n", port);
        return 1;
    }

    // An upload is read whole into memory on one of the server's threads, up to the body limit.
    // glibc would keep each such block in that thread's arena once freed (and raise its mmap
    // threshold with every large block freed), so a few refused uploads left hundreds of
    // megabytes behind. Few arenas and a fixed threshold give large blocks back when freed.
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    // The server's threads must not take the stop signals: the main thread waits for them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        DemoServer demo(port, data, registerEveryAction);
        std::printf("Demo community server on %s (data: %s)\n", demo.baseUrl().c_str(), data.c_str());
        std::fflush(stdout);
        // After the line that says it serves: whoever waits for it need not wait for these.
        if (!camera.empty()) {
            std::printf("demo-server: %zu QR pictures in %s\n", writeCameraPictures(demo, camera).size(), camera.c_str());
            std::fflush(stdout);
        }
        int signal = 0;
        sigwait(&stop, &signal);
        std::printf("demo-server: stopping\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-server: cannot serve on 127.0.0.1:%d: %s\n", port, error.what());
        return 1;
    }
    return 0;
}
