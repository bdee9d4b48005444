#pragma once
// HTTP GET for the game (the cross-promotion list and its pictures). Each
// request is carried out by libcurl on a worker thread and finished on the
// main thread at the start of a frame: the request turns done, then its
// callback, if any, runs there. A routine can simply wait for done().
//
// Only http and https links are fetched, and redirects may only lead to http
// or https. Connecting and the whole transfer have time-outs, and a body
// larger than the cap fails the request instead of filling memory. Every
// failure carries a clear error text.
//
//   WebClient::Install(world);
//   WebClient::Current()->GetImage(url, [](WebRequest& r) { ... });
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/web/WebRequest.h"

namespace tb {

struct WebClientOptions {
    long connectTimeoutMs = 10'000;
    long timeoutMs = 30'000;                   // the whole transfer, redirects included
    std::size_t maxBodyBytes = 8u << 20;       // 8 MiB
    long maxRedirects = 5;
    int maxConcurrentTransfers = 4;            // more wait their turn
    std::string userAgent = "ToyBrew/1.0";
};

// Whether the link is one the client fetches: http:// or https:// (any case)
// with no spaces or control characters.
bool IsFetchableUrl(std::string_view url);

class WebClient : public EngineSystem {
public:
    using Callback = std::function<void(WebRequest&)>;

    explicit WebClient(WebClientOptions options = {});
    // Stops every transfer still running and waits for its thread; their
    // requests finish as failed, and no callback runs.
    ~WebClient() override;

    // Adds a client to the world and returns it; a world that has one keeps it.
    static WebClient& Install(World& world, WebClientOptions options = {});
    // The current world's client, or nullptr.
    static WebClient* Current();

    // Starts a GET of a text (or any body) / of a picture. `onDone` runs on
    // the main thread once the request is done, success or not. A link the
    // client does not fetch fails the same way, in the next frame.
    std::shared_ptr<WebRequest> GetText(std::string url, Callback onDone = {});
    std::shared_ptr<WebRequest> GetImage(std::string url, Callback onDone = {});

    // Requests started and not yet done.
    int pendingCount() const;
    const WebClientOptions& options() const { return options_; }

    void OnInput(World& world) override;

private:
    struct Transfer;

    std::shared_ptr<WebRequest> Start(std::string url, WebRequestKind kind, Callback onDone);
    void Launch(Transfer& transfer);
    void Finish(Transfer& transfer);

    WebClientOptions options_;
    std::vector<std::unique_ptr<Transfer>> transfers_;  // in the order started
};

}  // namespace tb
