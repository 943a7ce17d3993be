#pragma once

// Programs the benchmarks run beside themselves: the desktop client, the bare window and the
// demo community server are built into the same folder (scripts/bench).

#include "tests/support/TempHome.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

inline std::string besideTheBenchmarks(const std::string& program)
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
    return path.substr(0, path.rfind('/') + 1) + program;
}

inline int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The demo community server as a program of its own, on a free loopback port, for as long as
// this object lives.
class DemoServerProcess {
public:
    DemoServerProcess()
    {
        const std::string program = besideTheBenchmarks("demo-server");
        const int port = freeLoopbackPort();
        if (access(program.c_str(), X_OK) != 0 || port == 0)
            return;
        const std::string log = folder_.file("demo-server.log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {program, "--port", std::to_string(port)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // It listens before its actions are all registered: it serves once it says so.
        const std::string serving = "Demo community server on ";
        for (int i = 0; pid_ && i < 600; ++i) {
            std::ifstream in(log);
            std::string line;
            if (std::getline(in, line) && line.rfind(serving, 0) == 0) {
                baseUrl_ = line.substr(serving.size(), line.find(' ', serving.size()) - serving.size());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~DemoServerProcess() { stop(); }
    void stop()
    {
        if (pid_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    bool isUp() const { return pid_ && !baseUrl_.empty(); }
    const std::string& baseUrl() const { return baseUrl_; }

private:
    pf::test::TempHome folder_;
    pid_t pid_ = 0;
    std::string baseUrl_;
};

}  // namespace bench
