/*
 * Fetches links with libcurl on worker threads and hands the results over on the main thread.
 * Start queues a transfer and launches it if a slot is free; the worker fills a job through Run
 * and sets its finished flag. OnInput collects finished jobs, copies their results into the
 * requests, launches waiting transfers and then runs the callbacks. The finished flag is the
 * handover point: the main thread must not read a job's results before seeing it set. The abort
 * flag is the one signal that goes to a worker while it runs.
 */
#include "platform/web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"

namespace tb {
namespace {

// What a worker thread needs and hands back. The main thread writes the first
// group before the thread starts; the worker writes the second and then sets
// `finished`, after which only the main thread reads it.
struct WebJob {
    std::string url;
    WebRequestKind kind = WebRequestKind::Text;
    WebClientOptions options;
    // Shared with the WebRequest, so a flag raised on either side reaches OnProgress while the
    // transfer runs.
    std::shared_ptr<std::atomic<bool>> abort;

    std::string error;  // the reason alone, without "GET <url> failed: "
    long statusCode = 0;
    std::string contentType;
    std::vector<std::uint8_t> body;
    // Tells a stop made by OnBody apart from other write errors, which libcurl reports with the
    // same code.
    bool oversized = false;

    std::atomic<bool> finished{false};
};

}  // namespace

// Main-thread record of one request. The job is shared with the worker; the thread must be joined
// before this is destroyed, because destroying a joinable std::thread ends the program.
struct WebClient::Transfer {
    std::shared_ptr<WebRequest> request;
    Callback onDone;
    std::shared_ptr<WebJob> job;
    std::thread thread;
    bool launched = false;
};

namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case. Folding by
// hand keeps the locale out of it.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Pictures by their first bytes, whatever the server calls them.
bool LooksLikePicture(const std::vector<std::uint8_t>& b) {
    const auto starts = [&](std::initializer_list<std::uint8_t> magic, std::size_t at = 0) {
        if (b.size() < at + magic.size()) return false;
        return std::equal(magic.begin(), magic.end(), b.begin() + std::ptrdiff_t(at));
    };
    // For WebP, bytes 4 to 7 after "RIFF" hold a size that varies, so the second mark is compared
    // at byte 8.
    return starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) || starts({0xFF, 0xD8, 0xFF}) ||
           starts({'G', 'I', 'F', '8'}) || starts({'B', 'M'}) ||
           (starts({'R', 'I', 'F', 'F'}) && starts({'W', 'E', 'B', 'P'}, 8));
}

// Loopback addresses never go through a proxy, whatever the environment asks
// for others.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // The first variable that is set and not empty wins; the two are not merged. The loopback
    // names are added either way.
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) {
            list = std::string(v) + "," + list;
            break;
        }
    return list;
}

// Called by libcurl for each piece of the body, on the worker thread.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& job = *static_cast<WebJob*>(user);
    const std::size_t n = size * count;
    // Compares with the room left rather than adding, so the sum cannot overflow. With a limit of
    // 100 and 90 bytes held, a piece of 20 exceeds the remaining 10 and stops the transfer; a
    // piece of 10 still fits.
    if (n > job.options.maxBodyBytes - std::min(job.body.size(), job.options.maxBodyBytes)) {
        job.oversized = true;
        return 0;  // anything but n stops the transfer
    }
    job.body.insert(job.body.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

// A nonzero answer makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK, which Run reports as
// "aborted".
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<WebJob*>(user)->abort->load() ? 1 : 0;
}

std::string TooLarge(const WebClientOptions& o) {
    return "the body is larger than the limit of " + std::to_string(o.maxBodyBytes) + " bytes";
}

void Run(WebJob& job) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        job.error = "libcurl could not start a transfer";
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    if (job.kind == WebRequestKind::Image) headers = curl_slist_append(headers, "Accept: image/png,image/*;q=0.8");
    const std::string noProxy = NoProxyList();

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Set apart from the first protocol list because a server chooses where a redirect leads.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, job.options.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.options.timeoutMs);
    // Lets libcurl refuse early when the server announces too large a size. OnBody still counts,
    // since a server need not announce one.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get signals
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, job.options.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer instead of copying, so the buffer must live as long as the handle
    // uses it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    // Progress calls are off by default; without this line OnProgress would not run and an abort
    // would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.statusCode);
    // The string belongs to the handle, so it is copied before curl_easy_cleanup frees it.
    if (char* type = nullptr; curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        job.contentType = type;

    // Transfer errors are judged first, then the HTTP status, then the content, so the text names
    // the earliest cause. Both ways of passing the size limit give the same message.
    if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && job.oversized)) {
        job.error = TooLarge(job.options);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        job.error = "aborted";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        // The link itself was http or https, so a redirect led elsewhere.
        job.error = "a redirect led to a link that is not http or https (" +
                    (errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code))) + ")";
    } else if (code != CURLE_OK) {
        job.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    } else if (job.statusCode < 200 || job.statusCode > 299) {
        job.error = "the server answered HTTP " + std::to_string(job.statusCode);
    } else if (job.kind == WebRequestKind::Image && !LooksLikePicture(job.body)) {
        job.error = "the body is not a picture" +
                    (job.contentType.empty() ? std::string() : " (content type " + job.contentType + ")");
    }
    // A failed request keeps no body: the page sent with a 404, or part of a broken transfer, is
    // dropped.
    if (!job.error.empty()) job.body.clear();

    // The header list is used by pointer during the transfer, so it may be freed only after it.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

// The link as an error text shows it: control bytes as \xNN, an empty one named.
std::string Shown(std::string_view url) {
    if (url.empty()) return "(empty link)";
    std::string out;
    for (char c : url) {
        // Unsigned, so that bytes from 0x80 up are not negative, pass the test below and are kept
        // as UTF-8. A line feed, 0x0A, becomes \x0A.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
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

// Global start-up comes from the client's constructor, before any of its workers exist, and runs
// once even with several clients.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("WebClient: libcurl could not start");
    });
}

}  // namespace

bool IsFetchableUrl(std::string_view url) {
    const bool http = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    if (!http) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // With a signed char, bytes from 0x80 up would be negative and count as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

WebClient::WebClient(WebClientOptions options) : options_(std::move(options)) {
    // With a limit of 0 or less no request would ever be launched, so at least one slot is kept.
    options_.maxConcurrentTransfers = std::max(1, options_.maxConcurrentTransfers);
    InitCurlOnce();
}

WebClient::~WebClient() {
    // Every transfer is told to stop before the first join, so the threads wind down together
    // rather than one after another.
    for (auto& t : transfers_) t->job->abort->store(true);
    for (auto& t : transfers_) {
        if (t->thread.joinable()) t->thread.join();
        // Waiting requests and those finished but not yet collected fail here too, so code polling
        // done() does not wait forever.
        WebRequest& r = *t->request;
        r.done_ = true;
        r.error_ = Failed(r.url_, "the web client was shut down");
        r.body_.clear();
    }
}

WebClient& WebClient::Install(World& world, WebClientOptions options) {
    // The given options are ignored when the world already has a client.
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
    transfer->job = std::make_shared<WebJob>();
    WebJob& job = *transfer->job;
    job.url = std::move(url);
    job.kind = kind;
    // A copy, so the worker reads its own options and needs nothing from the client.
    job.options = options_;
    job.abort = transfer->request->abort_;
    if (!IsFetchableUrl(job.url)) {
        // Refused without a transfer; it still finishes in the frame loop.
        job.error = "only http and https links are fetched";
        job.finished.store(true);
        // Marked launched without a thread, so OnInput collects it and no slot launches it.
        transfer->launched = true;
    }
    // Taken before the transfer is moved into the list, where the local pointer becomes null.
    auto request = transfer->request;
    transfers_.push_back(std::move(transfer));
    const auto running = std::count_if(transfers_.begin(), transfers_.end(), [](const auto& t) {
        // Transfers that have finished but are not yet collected do not take up a slot here.
        return t->launched && !t->job->finished.load(std::memory_order_acquire);
    });
    if (!transfers_.back()->launched && running < options_.maxConcurrentTransfers) Launch(*transfers_.back());
    return request;
}

void WebClient::Launch(Transfer& transfer) {
    transfer.launched = true;
    try {
        // The lambda holds its own reference to the job, which keeps it alive for as long as the
        // worker runs.
        transfer.thread = std::thread([job = transfer.job] {
            Run(*job);
            // Must stay last: the release pairs with the acquire in OnInput and makes the results
            // written by Run visible there.
            job->finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        transfer.job->error = std::string("no worker thread could be started (") + e.what() + ")";
        // The failure takes the usual path: OnInput collects the job and the callback still runs.
        transfer.job->finished.store(true);
    }
}

void WebClient::Finish(Transfer& transfer) {
    // Returns quickly, as the worker sets the flag as its last step.
    if (transfer.thread.joinable()) transfer.thread.join();
    WebJob& job = *transfer.job;
    WebRequest& r = *transfer.request;
    // The status is passed on for failures too, so a 404 shows both as the code and in the error
    // text.
    r.statusCode_ = job.statusCode;
    r.contentType_ = std::move(job.contentType);
    if (job.error.empty()) {
        r.body_ = std::move(job.body);
    } else {
        r.error_ = Failed(r.url_, job.error);
    }
    r.done_ = true;
}

// Runs once per frame on the main thread; a frame with nothing finished changes nothing.
void WebClient::OnInput(World&) {
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto& t : transfers_)
        if (t->launched && t->job->finished.load(std::memory_order_acquire)) finished.push_back(std::move(t));
    if (finished.empty()) return;
    // Moved-out entries are null and must go before the loops below dereference them.
    transfers_.erase(std::remove(transfers_.begin(), transfers_.end(), nullptr), transfers_.end());
    for (auto& t : finished) Finish(*t);

    // Freed slots go to the requests waiting longest.
    int running = 0;
    // With a limit of 4, four running and three waiting, two finishing leaves 2 here; the two
    // oldest waiting are launched and one stays.
    for (auto& t : transfers_) running += t->launched ? 1 : 0;
    for (auto& t : transfers_) {
        if (running >= options_.maxConcurrentTransfers) break;
        if (!t->launched) {
            Launch(*t);
            ++running;
        }
    }

    // Callbacks come last, from a local list: one may start a new request, which grows transfers_,
    // without disturbing this loop. Each request of the batch is done before the first callback
    // runs.
    for (auto& t : finished)
        if (t->onDone) t->onDone(*t->request);
}

}  // namespace tb
