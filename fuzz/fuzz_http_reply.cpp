// A server's reply, whatever its bytes: a raw socket on loopback answers a real web request with
// the input, and the body, when the request takes it, is read as the resource update reads the
// file list. The request always ends, with a reason when it fails, and never keeps more body
// than it was allowed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransfers.h"
#include "framework/res/ResFileList.h"

namespace {

constexpr std::size_t kMaxBody = 1 << 16;

// Accepts one connection after the other, reads the request's head and writes the reply.
class RawReplyServer {
public:
    RawReplyServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/files.txt"; }
    void SetReply(std::string reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }

private:
    void Serve() {
        for (;;) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            ReadHead(connection);
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                reply = reply_;
            }
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t n =
                    send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            shutdown(connection, SHUT_WR);
            close(connection);
        }
    }
    static void ReadHead(int connection) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string reply_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto* server = new RawReplyServer;
    static auto* engine = new engine::Engine(engine::EngineOptions{.simulatedClock = true});
    server->SetReply(std::string(reinterpret_cast<const char*>(data), size));

    auto request = engine::WebRequest::Get(server->Url());
    request->SetMaxBodyBytes(kMaxBody);
    request->SetTimeout(2);
    request->SendWebRequest();
    engine::WebTransfers::FinishInFlight();
    engine->RunFrame();
    if (!request->IsDone() || request->Text().size() > kMaxBody ||
        request->Succeeded() == !request->Error().empty()) {
        std::abort();
    }
    if (request->Succeeded()) {
        std::vector<std::string> problems;
        Brix_Framework::ResFileList::ParseServer(request->Text(), problems);
    }
    return 0;
}
