#pragma once

// A real HTTP server on 127.0.0.1 (cpp-httplib) for the tests of everything that fetches: it
// serves the files of a folder, answers some paths with a fixed reply, can be slowed down, and
// records the paths it was asked for.

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    explicit LoopbackServer(std::filesystem::path folder = {}) : folder_(std::move(folder)) {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request.path);
            response.set_content(request.get_header_value("Content-Type") + "\n" + request.body,
                                 "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // `path` ("/files.txt") answers with this instead of a file.
    void Serve(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        fixed_[path] = std::move(reply);
    }
    // Each reply waits this long before its first byte.
    void Delay(std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex_);
        delay_ = delay;
    }
    // Bodies of the paths that start with `under` go out `bytes` at a time with a pause after
    // each piece.
    void Throttle(std::size_t bytes, std::chrono::milliseconds pause, std::string under = "/") {
        std::lock_guard lock(mutex_);
        pieceBytes_ = bytes;
        piecePause_ = pause;
        throttled_ = std::move(under);
    }

    // Every path asked for so far, in order.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t CountOf(const std::string& path) const {
        const std::vector<std::string> all = Requests();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
    }

private:
    void Record(const std::string& path) {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
    }

    // Waits, unless the server is stopping; false once it is.
    bool Pause(std::chrono::milliseconds pause) {
        std::unique_lock lock(mutex_);
        return !wake_.wait_for(lock, pause, [this] { return stopping_; });
    }

    std::optional<Reply> ReplyFor(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            if (const auto fixed = fixed_.find(path); fixed != fixed_.end()) {
                return fixed->second;
            }
        }
        const std::filesystem::path file = folder_ / path.substr(1);
        if (folder_.empty() || path.find("..") != std::string::npos ||
            !std::filesystem::is_regular_file(file)) {
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        return Reply{200, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    }

    void Answer(const httplib::Request& request, httplib::Response& response) {
        Record(request.path);
        std::chrono::milliseconds delay;
        std::size_t pieceBytes;
        std::chrono::milliseconds piecePause;
        {
            std::lock_guard lock(mutex_);
            delay = delay_;
            pieceBytes = request.path.starts_with(throttled_) ? pieceBytes_ : 0;
            piecePause = piecePause_;
        }
        if (delay.count() > 0 && !Pause(delay)) {
            return;
        }
        const std::optional<Reply> reply = ReplyFor(request.path);
        if (!reply) {
            response.status = 404;
            response.set_content("no such file", "text/plain");
            return;
        }
        response.status = reply->status;
        if (pieceBytes == 0) {
            response.set_content(reply->body, "application/octet-stream");
            return;
        }
        auto body = std::make_shared<std::string>(reply->body);
        response.set_content_provider(
            body->size(), "application/octet-stream",
            [this, body, pieceBytes, piecePause](std::size_t offset, std::size_t length,
                                                 httplib::DataSink& sink) {
                sink.write(body->data() + offset, std::min(length, pieceBytes));
                return Pause(piecePause);
            });
    }

    std::filesystem::path folder_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Reply> fixed_;
    std::chrono::milliseconds delay_{0};
    std::size_t pieceBytes_ = 0;
    std::chrono::milliseconds piecePause_{0};
    std::string throttled_ = "/";
    std::vector<std::string> requests_;
};

}  // namespace testsupport
