/*
 * Performs one blocking libcurl GET per worker thread and leaves the outcome in the shared WebJob.
 * StartTransfer spawns the thread, Run configures a handle and performs the request, and libcurl
 * calls OnBody and OnProgress on that same thread while it runs. Run then turns the result into at
 * most one error text, and the finished flag is set last. PrepareTransfers must come first,
 * because libcurl's global setup has to precede its handles.
 */
#include "platform/web/WebTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"

namespace tb::detail {

namespace {

// Loopback addresses never go through a proxy, whatever the environment asks
// for others.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) {
            list = std::string(v) + "," + list;
            break;
        }
    return list;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& job = *static_cast<WebJob*>(user);
    const std::size_t n = size * count;
    // Compares with the room left, clamped so that the unsigned subtraction cannot wrap. With a
    // cap of 100 and 90 bytes held, 10 more fit and 11 stop the transfer.
    if (n > job.options.maxBodyBytes - std::min(job.body.size(), job.options.maxBodyBytes)) {
        job.oversized = true;
        return 0;  // anything but n stops the transfer
    }
    job.body.insert(job.body.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which Run
    // reports as "aborted".
    return static_cast<WebJob*>(user)->abort->load() ? 1 : 0;
}

}  // namespace

namespace {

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
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, job.options.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.options.timeoutMs);
    // Refuses early when the server announces a larger size; OnBody catches bodies that grow past
    // the cap unannounced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get signals
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, job.options.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    // Without this libcurl never calls OnProgress, and an abort would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    // Read even after a failure, so a failed request can still report its status. The content type
    // points into the handle's memory and must be copied before cleanup.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.statusCode);
    if (char* type = nullptr; curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        job.contentType = type;

    // A write error alone does not prove the cap was hit, hence the flag set by OnBody.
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
    // A failure may leave a partial body or an error page here.
    if (!job.error.empty()) job.body.clear();

    // libcurl does not copy the header list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

}  // namespace

void PrepareTransfers() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("WebClient: libcurl could not start");
    });
}

void StartTransfer(std::shared_ptr<WebJob> job, std::thread& thread) {
    try {
        // The lambda's own shared_ptr keeps the job alive until the thread ends. The release store
        // comes last, so a reader that acquires true also sees the whole answer.
        thread = std::thread([job] {
            Run(*job);
            job->finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        // No thread exists here, so the job finishes on the caller's thread and `thread` stays
        // unjoinable.
        job->error = std::string("no worker thread could be started (") + e.what() + ")";
        job->finished.store(true);
    }
}

}  // namespace tb::detail
