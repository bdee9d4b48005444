#pragma once
// One HTTP GET made through the WebClient: its link, and once it is done, its
// body or the reason it failed. Everything here is read on the main thread;
// the transfer itself runs on a worker thread and is finished in the frame
// loop, so done() turns true between two frames and never in the middle of
// one's game code.
//
//   auto request = WebClient::Current()->GetText(url);
//   co_await Until([request] { return request->done(); });
//   if (request->succeeded()) Parse(request->text());
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class WebRequestKind {
    Text,   // any body
    Image,  // a body that must be a picture (PNG, JPEG, GIF, BMP or WebP by its first bytes)
};

class WebRequest {
public:
    WebRequest(std::string url, WebRequestKind kind);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    WebRequestKind kind() const { return kind_; }

    // True once the request has finished, whether it worked or not.
    bool done() const { return done_; }
    // Done, with a 2xx answer whose body is within the size cap (and a
    // picture, for an image request).
    bool succeeded() const { return done_ && error_.empty(); }
    // Why it failed, "GET <url> failed: <reason>"; empty while running and on
    // success.
    const std::string& error() const { return error_; }
    // The HTTP status of the last answer, or 0 when none came.
    long statusCode() const { return statusCode_; }
    // The answer's Content-Type header, or empty.
    const std::string& contentType() const { return contentType_; }
    // The body (empty on failure).
    const std::vector<std::uint8_t>& bytes() const { return body_; }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(body_.data()), body_.size()};
    }

    // Stops the transfer; the request then finishes as failed ("aborted").
    void Abort() { abort_->store(true); }

private:
    friend class WebClient;

    std::string url_;
    WebRequestKind kind_;
    bool done_ = false;
    std::string error_;
    long statusCode_ = 0;
    std::string contentType_;
    std::vector<std::uint8_t> body_;
    std::shared_ptr<std::atomic<bool>> abort_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace tb
