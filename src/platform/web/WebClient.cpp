/*
 * Runs web GETs in the background and hands their results back in the frame loop. Start puts each
 * request in transfers_ and launches it while a slot is free; otherwise it waits there in order.
 * OnInput picks up the jobs whose finished flag is set, copies their results into the requests,
 * launches waiting ones and then calls the callbacks. Until that flag is set, a job's result
 * fields belong to the transfer, so the frame loop reads them only after an acquire load of it.
 */
#include "platform/web/WebClient.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/web/WebTransfer.h"

namespace tb {

struct WebClient::Transfer {
    std::shared_ptr<WebRequest> request;
    Callback onDone;
    std::shared_ptr<detail::WebJob> job;
    std::thread thread;
    // False while the request waits for a slot; a refused link sets it too, though nothing is
    // started.
    bool launched = false;
};

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The link as an error text shows it: control bytes as \xNN, an empty one named.
std::string Shown(std::string_view url) {
    if (url.empty()) return "(empty link)";
    std::string out;
    for (char c : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // byte.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // High half first, then low: a line feed (10) comes out as \x0A.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Failed(std::string_view url, std::string_view reason) {
    return "GET " + Shown(url) + " failed: " + std::string(reason);
}

}  // namespace

namespace detail {

// Looks at the leading signature only, so a damaged picture still passes; a body shorter than a
// signature doesn't match it.
bool LooksLikePicture(const std::vector<std::uint8_t>& b) {
    const auto starts = [&](std::initializer_list<std::uint8_t> magic, std::size_t at = 0) {
        if (b.size() < at + magic.size()) return false;
        return std::equal(magic.begin(), magic.end(), b.begin() + std::ptrdiff_t(at));
    };
    // In a WebP file bytes 4 to 7 hold the RIFF size, so the second tag is looked for at 8.
    return starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) || starts({0xFF, 0xD8, 0xFF}) ||
           starts({'G', 'I', 'F', '8'}) || starts({'B', 'M'}) ||
           (starts({'R', 'I', 'F', 'F'}) && starts({'W', 'E', 'B', 'P'}, 8));
}

std::string TooLarge(const WebClientOptions& o) {
    return "the body is larger than the limit of " + std::to_string(o.maxBodyBytes) + " bytes";
}

}  // namespace detail

bool IsFetchableUrl(std::string_view url) {
    const bool http = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    if (!http) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

WebClient::WebClient(WebClientOptions options) : options_(std::move(options)) {
    // With a limit of 0 no request would ever launch, and each would wait forever.
    options_.maxConcurrentTransfers = std::max(1, options_.maxConcurrentTransfers);
    detail::PrepareTransfers();
}

WebClient::~WebClient() {
    // Every abort flag is set before the first join, so the transfers wind down together instead
    // of one after another.
    for (auto& t : transfers_) t->job->abort->store(true);
    for (auto& t : transfers_) {
        if (t->thread.joinable()) t->thread.join();
        WebRequest& r = *t->request;
        // Callers may still hold the request, so it ends as done with an error, even if its job
        // had finished but was not yet collected. Its callback is not called.
        r.done_ = true;
        r.error_ = Failed(r.url_, "the web client was shut down");
        r.body_.clear();
    }
}

WebClient& WebClient::Install(World& world, WebClientOptions options) {
    // An existing client keeps its own options; the ones passed here are then ignored.
    if (WebClient* existing = world.GetSystem<WebClient>()) return *existing;
    return world.AddSystem(std::make_unique<WebClient>(std::move(options)));
}

WebClient* WebClient::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<WebClient>() : nullptr;
}

std::shared_ptr<WebRequest> WebClient::GetText(std::string url, Callback onDone) {
    return Start(std::move(url), WebRequestKind::Text, std::move(onDone));
}

std::shared_ptr<WebRequest> WebClient::GetImage(std::string url, Callback onDone) {
    return Start(std::move(url), WebRequestKind::Image, std::move(onDone));
}

int WebClient::pendingCount() const { return int(transfers_.size()); }

std::shared_ptr<WebRequest> WebClient::Start(std::string url, WebRequestKind kind, Callback onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<WebRequest>(url, kind);
    transfer->onDone = std::move(onDone);
    transfer->job = std::make_shared<detail::WebJob>();
    detail::WebJob& job = *transfer->job;
    job.url = std::move(url);
    job.kind = kind;
    job.options = options_;
    // The request and its job share one flag, so an abort set on either side reaches the other.
    job.abort = transfer->request->abort_;
    if (!IsFetchableUrl(job.url)) {
        // Refused without a transfer; it still finishes in the frame loop.
        job.error = "only http and https links are fetched";
        job.finished.store(true);
        // OnInput collects only launched entries, so this lets the refusal through; being finished
        // already, it takes up no slot in the count below.
        transfer->launched = true;
    }
    // Taken before the move, which leaves `transfer` null.
    auto request = transfer->request;
    transfers_.push_back(std::move(transfer));
    const auto running = std::count_if(transfers_.begin(), transfers_.end(), [](const auto& t) {
        return t->launched && !t->job->finished.load(std::memory_order_acquire);
    });
    if (!transfers_.back()->launched && running < options_.maxConcurrentTransfers) Launch(*transfers_.back());
    return request;
}

void WebClient::Launch(Transfer& transfer) {
    transfer.launched = true;
    detail::StartTransfer(transfer.job, transfer.thread);
}

void WebClient::Finish(Transfer& transfer) {
    // A std::thread still joinable when destroyed ends the program, so the join comes before the
    // transfer is dropped.
    if (transfer.thread.joinable()) transfer.thread.join();
    detail::WebJob& job = *transfer.job;
    WebRequest& r = *transfer.request;
    r.statusCode_ = job.statusCode;
    r.contentType_ = std::move(job.contentType);
    if (job.error.empty()) {
        r.body_ = std::move(job.body);
    } else {
        r.error_ = Failed(r.url_, job.error);
    }
    r.done_ = true;
}

void WebClient::OnInput(World&) {
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto& t : transfers_)
        if (t->launched && t->job->finished.load(std::memory_order_acquire)) finished.push_back(std::move(t));
    if (finished.empty()) return;
    // The moves above left null entries, which the loops below would dereference. std::remove
    // keeps the rest in order, so the oldest waiting request stays first.
    transfers_.erase(std::remove(transfers_.begin(), transfers_.end(), nullptr), transfers_.end());
    for (auto& t : finished) Finish(*t);

    // Freed slots go to the requests waiting longest.
    int running = 0;
    // A job that finished since the scan above still counts until the next pass. With a limit of 4
    // and 3 still launched, one waiting request starts.
    for (auto& t : transfers_) running += t->launched ? 1 : 0;
    for (auto& t : transfers_) {
        if (running >= options_.maxConcurrentTransfers) break;
        if (!t->launched) {
            Launch(*t);
            ++running;
        }
    }

    // Callbacks run last and from the local list, because one that starts a new request appends to
    // transfers_. By then every request of this pass is done.
    for (auto& t : finished)
        if (t->onDone) t->onDone(*t->request);
}

}  // namespace tb
