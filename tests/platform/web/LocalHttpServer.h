#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for one test: a thread that answers
// each connection from a table of routes and closes it. Nothing but the
// loopback address is ever bound or contacted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tb::testing {

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool sendLength = true;  // false: the body ends when the connection closes
        bool stall = false;      // never answer; hold the connection until the client gives up

        static Response Stall() {
            Response r;
            r.stall = true;
            return r;
        }
    };

    LocalHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = Loopback(0);
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 16) != 0 || ::pipe(wake_) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        if (thread_.joinable()) {
            const char stop = 1;
            [[maybe_unused]] auto n = ::write(wake_[1], &stop, 1);
            thread_.join();
        }
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    void Route(const std::string& path, Response response) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(response);
    }
    // The next `count` requests of `path` get `response` instead of its route
    // (a server that is busy for a while).
    void AnswerFirst(const std::string& path, int count, Response response) {
        std::lock_guard lock(mutex_);
        firstAnswers_[path] = {count, std::move(response)};
    }
    // The paths asked for so far, in order.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // A loopback port with nobody listening on it (a refused connection).
    static int UnusedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = Loopback(0);
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }

    // Waits until `fd` is readable; false when the server is stopping.
    bool WaitReadable(int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return false;
            if (fds[0].revents) return true;
        }
    }

    void Serve() {
        while (WaitReadable(listen_)) {
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const bool stopping = !Answer(client);
            ::close(client);
            if (stopping) return;
        }
    }

    // False when the server was told to stop meanwhile.
    bool Answer(int client) {
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!WaitReadable(client)) return false;
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
            request.append(buffer, std::size_t(n));
        }
        const std::size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        Response response{404, "Not Found", {}, "no such page", true, false};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
            if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
            if (auto it = firstAnswers_.find(path); it != firstAnswers_.end() && it->second.first > 0) {
                --it->second.first;
                response = it->second.second;
            }
        }
        if (response.stall) {
            // Hold on until the client hangs up or the server stops.
            while (WaitReadable(client)) {
                char buffer[256];
                if (::recv(client, buffer, sizeof buffer, 0) <= 0) return true;
            }
            return false;
        }
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
        if (response.sendLength) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n" + response.body;
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;  // the client stopped reading (a body over its limit)
            sent += std::size_t(n);
        }
        ::shutdown(client, SHUT_WR);
        return true;
    }

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::map<std::string, std::pair<int, Response>> firstAnswers_;
    std::vector<std::string> requests_;
};

}  // namespace tb::testing
