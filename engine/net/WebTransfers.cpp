#include "engine/net/WebTransfers.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/WebRequest.h"
#include "engine/net/detail/CurlLibrary.h"

namespace engine {

namespace {

constexpr int kPollMilliseconds = 100;

// The transfers that report to one engine, on one multi handle.
class TransferList {
public:
    // Without libcurl no request gets this far: each one reports that when it is set up.
    TransferList() {
        std::string missing;
        curl_ = detail::CurlLibrary::Get(missing);
        multi_ = curl_ ? curl_->MultiInit() : nullptr;
    }
    ~TransferList() {
        for (const Transfer& transfer : transfers_) {
            if (transfer.added) {
                curl_->MultiRemoveHandle(multi_, transfer.request->Handle());
            }
        }
        if (multi_) {
            curl_->MultiCleanup(multi_);
        }
    }
    TransferList(const TransferList&) = delete;
    TransferList& operator=(const TransferList&) = delete;

    void Add(const std::shared_ptr<WebRequest>& request,
             const std::shared_ptr<WebRequestOperation>& operation) {
        // A request that failed while being set up only waits for the next frame to report.
        const bool added = !request->IsDone() && multi_ &&
                           curl_->MultiAddHandle(multi_, request->Handle()) == CURLM_OK;
        if (!added && !request->IsDone()) {
            request->FailBeforeStart("libcurl refused the transfer");
        }
        transfers_.push_back({request, operation, added});
    }

    // Moves every transfer on, then completes the finished ones; a completion may send new
    // requests, which join the list for the next frame.
    void Advance() {
        int running = 0;
        if (multi_) {
            curl_->MultiPerform(multi_, &running);
        }
        CollectFinished();
        std::vector<Transfer> finished;
        std::erase_if(transfers_, [&finished](Transfer& transfer) {
            if (!transfer.request->IsDone()) {
                return false;
            }
            finished.push_back(std::move(transfer));
            return true;
        });
        for (const Transfer& transfer : finished) {
            transfer.request->Complete(*transfer.operation);
        }
    }

    void WaitForAll() {
        int running = 0;
        if (!multi_) {
            return;
        }
        curl_->MultiPerform(multi_, &running);
        while (running > 0) {
            curl_->MultiPoll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
            curl_->MultiPerform(multi_, &running);
        }
    }

    bool Empty() const { return transfers_.empty(); }
    std::size_t Size() const { return transfers_.size(); }

private:
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<WebRequestOperation> operation;
        bool added = false;
    };

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_->MultiInfoRead(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            for (Transfer& transfer : transfers_) {
                if (transfer.added && transfer.request->Handle() == message->easy_handle) {
                    curl_->MultiRemoveHandle(multi_, message->easy_handle);
                    transfer.added = false;
                    transfer.request->Finish(message->data.result);
                    break;
                }
            }
        }
    }

    const detail::CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    std::vector<Transfer> transfers_;
};

// The list of the engine whose queue advances it now, if any.
std::weak_ptr<TransferList> currentList;
const MainThreadQueue* currentQueue = nullptr;

// Each frame start while transfers are under way.
void PostAdvance(MainThreadQueue& queue, std::shared_ptr<TransferList> list) {
    queue.Post([&queue, list] {
        list->Advance();
        if (!list->Empty()) {
            PostAdvance(queue, list);
        }
    });
}

std::shared_ptr<TransferList> ListOfRunningEngine() {
    Engine* engine = Engine::Current();
    if (!engine || currentQueue != &engine->MainThread()) {
        return nullptr;
    }
    return currentList.lock();
}

}  // namespace

bool WebTransfers::Start(const std::shared_ptr<WebRequest>& request,
                         const std::shared_ptr<WebRequestOperation>& operation) {
    Engine* engine = Engine::Current();
    if (!engine) {
        return false;
    }
    std::shared_ptr<TransferList> list = ListOfRunningEngine();
    if (!list) {
        list = std::make_shared<TransferList>();
        currentList = list;
        currentQueue = &engine->MainThread();
        PostAdvance(engine->MainThread(), list);
    }
    list->Add(request, operation);
    return true;
}

void WebTransfers::FinishInFlight() {
    if (std::shared_ptr<TransferList> list = ListOfRunningEngine()) {
        list->WaitForAll();
    }
}

std::size_t WebTransfers::InFlight() {
    std::shared_ptr<TransferList> list = ListOfRunningEngine();
    return list ? list->Size() : 0;
}

}  // namespace engine
