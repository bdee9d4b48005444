// The web client's transport in a browser page: the browser's own fetch,
// through emscripten's fetch API, asynchronous on the page's thread. Its
// answers arrive between frames, so the job is finished there and the client
// picks it up at the next frame's input, as it does a worker's natively.
//
// The browser follows redirects itself and applies its own time-outs and
// origin rules (a cross-origin list needs the server's CORS headers); the
// client's time-out is the whole-transfer one, and its size cap is checked on
// the answer.
#include <emscripten/fetch.h>

#include <cstring>

#include "platform/web/WebTransfer.h"

namespace tb::detail {
namespace {

struct Pending {
    std::shared_ptr<WebJob> job;
};

void Done(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    WebJob& job = *pending->job;
    job.statusCode = long(fetch->status);
    if (job.abort->load()) {
        job.error = "aborted";
    } else if (fetch->status == 0) {
        job.error = "the browser could not fetch it (no answer, or refused by its origin rules)";
    } else if (fetch->status < 200 || fetch->status > 299) {
        job.error = "the server answered HTTP " + std::to_string(fetch->status);
    } else if (fetch->numBytes > job.options.maxBodyBytes) {
        job.error = TooLarge(job.options);
    } else {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetch->data);
        job.body.assign(bytes, bytes + fetch->numBytes);
        if (job.kind == WebRequestKind::Image && !LooksLikePicture(job.body)) {
            job.error = "the body is not a picture";
            job.body.clear();
        }
    }
    job.finished.store(true, std::memory_order_release);
    emscripten_fetch_close(fetch);
    delete pending;
}

}  // namespace

void PrepareTransfers() {}

void StartTransfer(std::shared_ptr<WebJob> job, std::thread&) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(job->options.timeoutMs);
    attr.onsuccess = Done;
    attr.onerror = Done;
    static const char* const kImageHeaders[] = {"Accept", "image/png,image/*;q=0.8", nullptr};
    if (job->kind == WebRequestKind::Image) attr.requestHeaders = kImageHeaders;
    attr.userData = new Pending{job};
    if (!emscripten_fetch(&attr, job->url.c_str())) {
        delete static_cast<Pending*>(attr.userData);
        job->error = "the browser could not start the request";
        job->finished.store(true);
    }
}

}  // namespace tb::detail
