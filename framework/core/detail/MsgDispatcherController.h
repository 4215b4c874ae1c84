#pragma once

#include "framework/core/MsgDispatcher.h"
#include "framework/core/Singletons.h"

namespace BrixMsg {

// Registers, removes and sends on the bus in its own name.
class MsgDispatcherController : public Brix_Framework::Singletons<MsgDispatcherController>,
                                public IMsgReceiver,
                                public IMsgSender {
public:
    void RegisterMsg(int msgName, const MsgDispatcher::Callback& callback);
    void UnRegisterMsg(int msgName, const MsgDispatcher::Callback& callback);
    void SendMsg(int msgName, IMsgParam* paramList = nullptr);

private:
    friend class Brix_Framework::Singletons<MsgDispatcherController>;
    MsgDispatcherController() = default;
};

}  // namespace BrixMsg
