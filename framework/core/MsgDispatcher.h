#pragma once

#include <map>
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
        // Same receiver, equal callback, and not already removed.
        bool Matches(const IMsgReceiver* receiver, const Callback& callback) const;

    private:
        friend class MsgDispatcher;

        IMsgReceiver* receiver_;
        std::shared_ptr<const engine::Lifeline> receiverLifeline_;
        Callback callback_;
        // Removed while a send was running; erased once no send is.
        bool removed_ = false;
    };

    // Adds a registration unless this receiver already holds an equal callback for the number.
    static void RegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback);
    // Calls the handlers of `msgName`; `sender` is not used by the bus.
    static void SendLogicMsg(IMsgSender* sender, int msgName, IMsgParam* paramList = nullptr);
    // Removes the newest registration of this receiver with an equal callback.
    static void UnRegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback);

private:
    using HandlerList = std::vector<LogicMsgHandler>;

    static std::map<int, HandlerList>& mMsgHandlerDict();
    static HandlerList* FindList(int msgName);
    // Takes a registration out: at once when no send runs, otherwise at the end of the sends.
    static void Remove(HandlerList& list, std::size_t position);
    static void EraseRemoved();

    static inline int sendDepth = 0;
    static inline bool hasRemoved = false;
};

}  // namespace BrixMsg
