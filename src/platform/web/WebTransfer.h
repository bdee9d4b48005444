#pragma once
// Private to the web client: one transfer's record and the transport that
// carries it out: libcurl on a worker thread natively (WebTransfer.cpp), the
// browser's fetch in a page (WebTransferWeb.cpp). Either way the transport fills
// the record's answer and then sets `finished`; the client finishes the request
// in the frame loop.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/WebClient.h"

namespace tb::detail {

// What a worker thread needs and hands back. The main thread writes the first
// group before the thread starts; the worker writes the second and then sets
// `finished`, after which only the main thread reads it.
struct WebJob {
    std::string url;
    WebRequestKind kind = WebRequestKind::Text;
    WebClientOptions options;
    std::shared_ptr<std::atomic<bool>> abort;

    std::string error;  // the reason alone, without "GET <url> failed: "
    long statusCode = 0;
    std::string contentType;
    std::vector<std::uint8_t> body;
    bool oversized = false;

    std::atomic<bool> finished{false};
};


// Pictures by their first bytes, whatever the server calls them.
bool LooksLikePicture(const std::vector<std::uint8_t>& body);
std::string TooLarge(const WebClientOptions& options);

// Once per process, before the first transfer.
void PrepareTransfers();
// Starts the job; `thread` is the worker carrying it, where the transport
// uses one (joined by the client once the job is finished).
void StartTransfer(std::shared_ptr<WebJob> job, std::thread& thread);

}  // namespace tb::detail
