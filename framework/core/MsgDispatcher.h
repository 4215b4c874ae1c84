#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/core/MsgName.h"
#include "framework/core/MsgParams.h"

namespace BrixMsg {

// The process-wide bus of numbered messages. A send calls every handler of the number at once,
// inside the sender's call, newest registration first. Main thread only.
class MsgDispatcher {
public:
    using Callback = engine::Delegate<void(IMsgParam*)>;

    // One registration. A receiver that is an engine object is held weakly: once destroyed it
    // reads as none, so the bus never calls into a freed receiver and drops the registration.
    class LogicMsgHandler {
    public:
        LogicMsgHandler(IMsgReceiver* receiver, Callback callback);

        IMsgReceiver* Receiver() const;
        const Callback& GetCallback() const { return callback_; }
        // Rises with every registration, so a list is ordered by it.
        std::uint64_t Serial() const { return serial_; }

    private:
        static inline std::uint64_t nextSerial_ = 0;

        std::uint64_t serial_;
        IMsgReceiver* receiver_;
        std::shared_ptr<const engine::Lifeline> receiverLifeline_;
        Callback callback_;
    };

    // Adds a registration unless this receiver already holds an equal callback for the number.
    static void RegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback);
    // Calls the handlers of `msgName`; `sender` is not used by the bus.
    static void SendLogicMsg(IMsgSender* sender, int msgName, IMsgParam* paramList = nullptr);
    // Removes the newest registration of this receiver with an equal callback.
    static void UnRegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback);

private:
    using HandlerList = std::vector<LogicMsgHandler>;

    static std::unordered_map<int, HandlerList>& mMsgHandlerDict();
    static HandlerList* FindList(int msgName);
    // The position of the newest registration older than `serial`, searching down from
    // `position`; none when there is no older one left.
    static std::optional<std::size_t> NextOlder(const HandlerList& list, std::size_t position,
                                                std::uint64_t serial);
};

}  // namespace BrixMsg
