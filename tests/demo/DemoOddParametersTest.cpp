// Every action and page of the demo community, asked with odd values in every parameter any of
// them reads: each answers (a refusal is fine), none fails with a server error.
#include "app/demo-server/DemoServer.h"

#include <regex>
#include <set>

#include "platform/foundation/Home.h"
#include "tests/core/CoreTestSupport.h"

namespace {

void registerEverything(DemoServer& demo)
{
    // Each registrar adds its group of routes to the same server, so that routes() lists every
    // action and page before the test walks them.
    for (auto* add : {registerCoreActions, registerShellActions, registerMediaActions, registerTopicActions,
                      registerHomeActions, registerReadingActions, registerUserActions, registerWebActions,
                      registerSocialActions, registerWritingActions, registerProfileActions, registerChannelActions,
                      registerChannelAdminActions, registerPhotoWallActions})
        add(demo);
}

// The names the handlers read, taken from their sources: a parameter added later is asked too.
std::set<std::string> parameterNames()
{
    const std::string folder = pf::file::join(PF_DEFAULT_RESOURCE_DIR, "../app/demo-server");
    // Group 1 captures the quoted literal in calls such as param("s_id"), number("page") or
    // findParam("x"). Names built at run time, or holding characters outside letters, digits and
    // underscore, are not matched.
    const std::regex read(R"re((?:param|number|findParam)\("([A-Za-z0-9_]+)"\))re");
    std::set<std::string> names;
    for (const std::string& file : pf::file::list(folder)) {
        // A file that cannot be read counts as empty and adds no names. The set keeps a name read
        // by several handlers only once.
        const std::string text = pf::file::read(pf::file::join(folder, file)).value_or("");
        for (std::sregex_iterator it(text.begin(), text.end(), read), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

class DemoOddParametersTest : public CoreTest {
protected:
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(DemoOddParametersTest, EveryRouteAnswersOddValuesWithoutAServerError)
{
    registerEverything(demo);
    const std::set<std::string> names = parameterNames();
    // Guards against a wrong folder or a regex that matches nothing, which would let the loops
    // below pass without asking anything.
    ASSERT_GT(names.size(), 20u);
    std::string proof;
    const std::string udid = demo.registerDevice(proof);
    // Stays empty if no session opens, so the signed-in pass then sends an empty s_id.
    const std::string session = demo.openSession(udid, proof).value_or("");

    // 3000 copies of one CJK character, for text far longer than any plain field.
    const std::string wide = [] {
        std::string text;
        for (int i = 0; i < 3000; ++i)
            text += "湖";
        return text;
    }();
    const std::pair<const char*, std::string> values[] = {
        {"empty", ""},
        {"zero", "0"},
        {"negative", "-1"},
        {"most negative", "-9223372036854775808"},
        {"past 64 bits", "99999999999999999999999"},
        {"huge float", "1e308"},
        {"non-ASCII", "ulm青湖摄影"},
        {"non-ASCII after the prefix", "ulmapp_青湖"},
        {"broken UTF-8", "ulm\xe9\x9d\xff"},
        {"huge digits", std::string(20000, '9')},
        {"huge text", wide},
    };
    for (const auto& [label, value] : values) {
        for (const bool signedIn : {true, false}) {
            pf::LoopbackRequest asked;
            asked.method = "GET";
            // The action parameter sits at index 0 so the route loop can overwrite it in place for
            // each route.
            asked.params.emplace_back("action", "");
            for (const std::string& name : names)
                asked.params.emplace_back(name, name == "s_id" && signedIn ? session : value);
            for (const std::string& route : demo.routes()) {
                // Routes starting with '/' are pages, asked at their own path with an empty
                // action. Every other route is an action, asked at /qinghu with its name as the
                // action.
                const bool page = route[0] == '/';
                asked.path = page ? route : "/qinghu";
                asked.params[0].second = page ? "" : route;
                pf::LoopbackReply reply;
                try {
                    // Calls the route's handler directly, passing the built request.
                    reply = demo.handlerOf(route)(asked);
                } catch (const std::exception& error) {
                    ADD_FAILURE() << route << " with " << label << " values: " << error.what();
                    // A thrown exception counts as a failure, and the status check is skipped for
                    // that route.
                    continue;
                }
                // Any status below 500 passes, so a 4xx refusal is accepted.
                EXPECT_LT(reply.status, 500) << route << " with " << label << " values";
            }
        }
    }
}

}  // namespace
