#include "tests/support/FixtureServer.h"

namespace pf::test {

// Skeleton: the interface compiles; the server itself lands next.
struct FixtureServer::Impl {};

std::optional<std::string> FixtureRequest::findParam(std::string_view name) const
{
    for (const auto& [key, value] : params)
        if (key == name)
            return value;
    return std::nullopt;
}
std::string FixtureRequest::param(std::string_view name) const { return findParam(name).value_or(""); }
std::string FixtureRequest::header(std::string_view) const { return {}; }
const FixturePart* FixtureRequest::part(std::string_view name) const
{
    for (const auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

FixtureReply FixtureReply::json(const Json& value, int status)
{
    FixtureReply reply;
    reply.body = value.dump();
    reply.status = status;
    return reply;
}

FixtureReply FixtureReply::text(std::string body, std::string contentType, int status)
{
    FixtureReply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    reply.status = status;
    return reply;
}

FixtureServer::FixtureServer(int, int) : impl_(std::make_unique<Impl>()) {}
FixtureServer::~FixtureServer() = default;
int FixtureServer::port() const { return 0; }
std::string FixtureServer::baseUrl() const { return "http://127.0.0.1:0"; }
std::string FixtureServer::url(std::string_view path) const { return baseUrl() + std::string(path); }
void FixtureServer::onAction(const std::string&, FixtureHandler) {}
void FixtureServer::onAction(const std::string&, FixtureReply) {}
void FixtureServer::onPath(const std::string&, FixtureHandler) {}
void FixtureServer::onPath(const std::string&, FixtureReply) {}
void FixtureServer::onPathPrefix(const std::string&, FixtureHandler) {}
void FixtureServer::onAnything(FixtureHandler) {}
void FixtureServer::setDefaultDelay(double) {}
std::vector<FixtureRequest> FixtureServer::requests() const { return {}; }
std::size_t FixtureServer::requestCount() const { return 0; }
std::vector<FixtureRequest> FixtureServer::requestsForAction(std::string_view) const { return {}; }
std::optional<FixtureRequest> FixtureServer::lastRequest() const { return std::nullopt; }
void FixtureServer::clearLog() {}
void FixtureServer::refuseConnections() {}
void FixtureServer::acceptConnections() {}
bool FixtureServer::isAccepting() const { return false; }

}  // namespace pf::test
