/*
 * Runs the web client against a real HTTP server on the loopback address and checks what a
 * finished request holds. Transfers go on in real time, but a request only becomes done, and its
 * callback only runs, inside a tick of the world the client was installed in. The tests therefore
 * start a request, play frames until it is done, and then look at its text, its error and the
 * paths the server saw. Failures share one parameterized test, and the last tests cover aborting,
 * shutting down and which links are accepted.
 */
#include "platform/web/WebClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/web/LocalHttpServer.h"

namespace tb {
namespace {

using tb::testing::LocalHttpServer;
using Response = LocalHttpServer::Response;

constexpr float kDt = 1.f / 60.f;
// The lengths are spelled out because a string built from a bare literal stops at the first zero
// byte, and the second piece starts with one.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR\xff\x00\x10", 12);

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // A fatal failure here skips the test body, but TearDown still runs and turns the log echo
        // back on.
        ASSERT_TRUE(server.running());
        world.SetFixedFrameTime(kDt);
        server.Route("/hello.txt", {200, "OK", {{"Content-Type", "text/plain"}}, "Hello, toy maker!"});
        server.Route("/toy.png", {200, "OK", {{"Content-Type", "image/png"}}, kPng});
        server.Route("/moved", {301, "Moved Permanently", {{"Location", "/hello.txt"}}, ""});
        server.Route("/page.html", {200, "OK", {{"Content-Type", "text/html"}}, "<html>not a toy</html>"});
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    WebClient& Client(WebClientOptions options = {}) { return WebClient::Install(world, std::move(options)); }

    // Runs frames until the request is done (the transfer is real, so this
    // waits on the wall clock too, at most 20 s).
    void RunUntilDone(const WebRequest& request) {
        // Giving up is silent: the loop just ends, so the caller has to check the outcome itself.
        // The short sleep gives the transfer time to move on between frames.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request.done() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Tick();
        }
    }
    // The flag is up only while the world ticks, so a callback can tell whether it was called from
    // the frame loop.
    void Tick() {
        inFrame = true;
        world.Tick(kDt);
        inFrame = false;
    }

    // Declared before `world` and so destroyed after it: the client goes down with the world while
    // the server is still there to see its connections close.
    LocalHttpServer server;
    World world;
    bool inFrame = false;
};

TEST_F(WebClientTest, FetchesTextAndFinishesItOnTheMainThreadInTheFrameLoop) {
    WebClient& client = Client();
    EXPECT_EQ(WebClient::Current(), &client);
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    auto request = client.GetText(server.Url("/hello.txt"), [&](WebRequest& r) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_TRUE(inFrame);
        EXPECT_TRUE(r.done());
    });
    EXPECT_FALSE(request->done());
    EXPECT_EQ(client.pendingCount(), 1);
    // However fast the transfer, it is only finished by a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->done());
    RunUntilDone(*request);

    ASSERT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), "Hello, toy maker!");
    EXPECT_EQ(request->statusCode(), 200);
    EXPECT_EQ(request->contentType(), "text/plain");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.pendingCount(), 0);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/hello.txt"});
}

TEST_F(WebClientTest, FetchesPictureBytesUnchanged) {
    // The body has zero bytes and bytes above 0x7f, so handling it as a C string or converting its
    // text would show up here.
    auto request = Client().GetImage(server.Url("/toy.png"));
    RunUntilDone(*request);
    ASSERT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(std::string(request->text()), kPng);  // zero bytes and all
    EXPECT_EQ(request->contentType(), "image/png");
}

TEST_F(WebClientTest, FollowsRedirectsWithinHttp) {
    // The redirect names only the path /hello.txt, so it has to be resolved against the first
    // link; the server then records two requests.
    auto request = Client().GetText(server.Url("/moved"));
    RunUntilDone(*request);
    ASSERT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->text(), "Hello, toy maker!");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/moved", "/hello.txt"}));
}

// Starts a request and waits for it as a coroutine. `request` is set before the first co_await,
// which lets the test use it as soon as StartRoutine returns.
struct Routine_ : Component {
    std::shared_ptr<WebRequest> request;
    std::string seen;
    int resumedAtFrame = -1;
    Routine Load(std::string url) {
        request = WebClient::Current()->GetText(std::move(url));
        co_await Until([this] { return request->done(); });
        seen = std::string(request->text());
        resumedAtFrame = Time::frameCount();
    }
};

TEST_F(WebClientTest, ARoutineCanWaitForARequest) {
    Client();
    auto& owner = world.CreateObject("CrossPromotion").AddComponent<Routine_>();
    owner.StartRoutine(owner.Load(server.Url("/hello.txt")));
    ASSERT_TRUE(owner.request);
    RunUntilDone(*owner.request);
    EXPECT_EQ(owner.seen, "Hello, toy maker!");
    // RunUntilDone stops right after the tick that finished the request, when the count is already
    // one past that frame: a routine resumed in frame 7 is checked against 8 - 1.
    EXPECT_EQ(owner.resumedAtFrame, world.time().frameCount - 1);  // in the frame that finished it
}

TEST_F(WebClientTest, ManyRequestsAtOnceAllFinish) {
    // Six requests share two transfer slots, so some have to queue. Only the number of callbacks
    // is checked, as the order in which transfers end is not fixed.
    WebClient& client = Client({.maxConcurrentTransfers = 2});
    std::vector<std::shared_ptr<WebRequest>> requests;
    std::vector<int> order;
    for (int i = 0; i < 6; ++i)
        requests.push_back(client.GetText(server.Url("/hello.txt"), [&order, i](WebRequest&) { order.push_back(i); }));
    for (auto& r : requests) RunUntilDone(*r);
    for (auto& r : requests) EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(order.size(), 6u);
    EXPECT_EQ(server.Requests().size(), 6u);
}

// One way for a request to fail. With a `path`, `response` is put on the test server under it;
// with an empty one, `url` is used and `response` is ignored.
struct FailureCase {
    const char* label;
    std::string path;        // on the test server; empty: `url` as given
    std::string url;         // a whole link (may hold PORT for the server's port)
    Response response;
    WebRequestKind kind;
    std::string reason;      // expected inside the error text
    bool reachesServer;
};

std::string WithPort(std::string url, int port) {
    if (auto at = url.find("PORT"); at != std::string::npos) url.replace(at, 4, std::to_string(port));
    return url;
}

class WebClientFailureTest : public WebClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebClientFailureTest, ReportsAClearErrorAndNoBody) {
    const FailureCase& c = GetParam();
    std::string url;
    if (c.path.empty()) {
        url = WithPort(c.url, server.port());
    } else {
        server.Route(c.path, c.response);
        url = server.Url(c.path);
    }
    // Small limits keep the cases quick: the stalled one ends after 400 ms, and 1000 bytes is
    // below both oversized bodies (5000 and 64 * 1024 = 65536) but above the other answers.
    WebClient& client = Client({.connectTimeoutMs = 2000, .timeoutMs = 400, .maxBodyBytes = 1000});
    int calls = 0;
    auto request = c.kind == WebRequestKind::Image ? client.GetImage(url, [&](WebRequest&) { ++calls; })
                                                   : client.GetText(url, [&](WebRequest&) { ++calls; });
    EXPECT_FALSE(request->done());  // even a refused link finishes in a frame
    RunUntilDone(*request);

    ASSERT_TRUE(request->done());
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(calls, 1);
    // Holds for error answers too: the 404 and 500 cases do send a short body, and it must not be
    // handed on.
    EXPECT_TRUE(request->bytes().empty());
    const std::string shown = url.empty() ? "(empty link)" : url;
    // rfind from position 0 can only match at the start, so this checks the beginning of the
    // message.
    EXPECT_EQ(request->error().rfind("GET " + shown + " failed: ", 0), 0u) << request->error();
    EXPECT_NE(request->error().find(c.reason), std::string::npos) << request->error();
    // A refused link must fail before anything is sent. The link with a space points at the
    // running server, so a request for it would be recorded there.
    EXPECT_EQ(!server.Requests().empty(), c.reachesServer);
}

// The two oversized cases differ in sendLength: one announces its size, the other just streams
// until the connection closes, so the limit must also work without a Content-Length. The labels
// become test names and must be unique, with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Failures, WebClientFailureTest,
    ::testing::Values(
        FailureCase{"RefusedConnection", "",
                    "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/list.json", {},
                    WebRequestKind::Text, "connect", false},
        FailureCase{"OversizedBodyWithLength", "/big.json", "", {200, "OK", {}, std::string(5000, 'x')},
                    WebRequestKind::Text, "larger than the limit of 1000 bytes", true},
        FailureCase{"OversizedBodyStreamed", "/big-stream.json", "",
                    {200, "OK", {}, std::string(64 * 1024, 'x'), false},
                    WebRequestKind::Text, "larger than the limit of 1000 bytes", true},
        FailureCase{"NotFound", "/missing.json", "", {404, "Not Found", {}, "gone"}, WebRequestKind::Text,
                    "the server answered HTTP 404", true},
        FailureCase{"ServerError", "/broken.json", "", {500, "Internal Server Error", {}, "oops"},
                    WebRequestKind::Text, "HTTP 500", true},
        FailureCase{"RedirectToAnotherScheme", "/to-ftp", "",
                    {302, "Found", {{"Location", "ftp://127.0.0.1:1/list.json"}}, ""}, WebRequestKind::Text,
                    "a redirect led to a link that is not http or https", true},
        FailureCase{"NotAPicture", "/page.html", "", {200, "OK", {{"Content-Type", "text/html"}}, "<html></html>"},
                    WebRequestKind::Image, "not a picture (content type text/html)", true},
        FailureCase{"Stalled", "/stall", "", Response::Stall(), WebRequestKind::Text, "timed out", true},
        FailureCase{"FileLink", "", "file:///etc/passwd", {}, WebRequestKind::Text,
                    "only http and https links are fetched", false},
        FailureCase{"FtpLink", "", "ftp://127.0.0.1:PORT/list.json", {}, WebRequestKind::Text,
                    "only http and https links are fetched", false},
        FailureCase{"EmptyLink", "", "", {}, WebRequestKind::Image, "only http and https links are fetched", false},
        FailureCase{"LinkWithSpace", "", "http://127.0.0.1:PORT/a b", {}, WebRequestKind::Text,
                    "only http and https links are fetched", false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

TEST_F(WebClientTest, AnAbortedRequestFinishesAsFailed) {
    server.Route("/stall", Response::Stall());
    auto request = Client().GetText(server.Url("/stall"));
    // A few frames give the transfer a chance to start. The route never answers, so no response
    // can arrive ahead of Abort().
    for (int i = 0; i < 5; ++i) Tick();
    request->Abort();
    RunUntilDone(*request);
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->error(), "GET " + server.Url("/stall") + " failed: aborted");
}

TEST_F(WebClientTest, ShuttingDownStopsRunningTransfersWithoutCallbacks) {
    server.Route("/stall", Response::Stall());
    std::shared_ptr<WebRequest> request;
    int calls = 0;
    {
        // Leaving this block destroys the world and its client in mid-transfer. `request` and
        // `calls` are declared outside because they are read afterwards, and the shared pointer
        // keeps the request alive.
        World other;
        request = WebClient::Install(other).GetText(server.Url("/stall"), [&](WebRequest&) { ++calls; });
        other.Tick(kDt);
    }
    EXPECT_TRUE(request->done());
    EXPECT_FALSE(request->succeeded());
    EXPECT_NE(request->error().find("the web client was shut down"), std::string::npos);
    EXPECT_EQ(calls, 0);
}

// The scheme may be in capitals but needs both slashes. Control characters are refused because a
// line break inside a link would end the request line early and start a header of its own.
TEST(FetchableUrlTest, OnlyHttpAndHttpsLinksAreFetched) {
    EXPECT_TRUE(IsFetchableUrl("http://127.0.0.1/x"));
    EXPECT_TRUE(IsFetchableUrl("HTTPS://example.invalid/list.json"));
    EXPECT_FALSE(IsFetchableUrl("https:/missing-slash"));
    EXPECT_FALSE(IsFetchableUrl("market://details?id=com.toybrew.game"));
    EXPECT_FALSE(IsFetchableUrl("javascript:alert(1)"));
    EXPECT_FALSE(IsFetchableUrl("http://127.0.0.1/\nHost: elsewhere"));
    EXPECT_FALSE(IsFetchableUrl("http://127.0.0.1/a\tb"));
    EXPECT_FALSE(IsFetchableUrl(""));
}

}  // namespace
}  // namespace tb
