#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class WebRequest;
class WebRequestOperation;

// The requests under way for the running engine: one libcurl multi handle, advanced on the main
// thread at each frame start (from the engine's main-thread queue), where finished requests
// complete their operations. No thread of ours is involved; libcurl resolves host names on a
// thread of its own. The queue alone holds the transfers: an engine that goes away takes them,
// unfinished and uncalled, with it.
class WebTransfers {
public:
    // Joins the request to the running engine's transfers. False without an engine.
    static bool Start(const std::shared_ptr<WebRequest>& request,
                      const std::shared_ptr<WebRequestOperation>& operation);

    // Blocks until every transfer under way has ended (each within its own limits). On the
    // simulated clock a frame takes no real time, so headless runs call this before each frame:
    // a request then completes at the first frame after it was sent, however fast the network.
    static void FinishInFlight();

    // Transfers of the running engine not yet completed.
    static std::size_t InFlight();
};

}  // namespace engine
