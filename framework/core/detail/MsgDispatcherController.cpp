#include "framework/core/detail/MsgDispatcherController.h"

namespace BrixMsg {

void MsgDispatcherController::RegisterMsg(int msgName, const MsgDispatcher::Callback& callback) {
    MsgDispatcher::RegisterLogicMsg(this, msgName, callback);
}

void MsgDispatcherController::UnRegisterMsg(int msgName, const MsgDispatcher::Callback& callback) {
    MsgDispatcher::UnRegisterLogicMsg(this, msgName, callback);
}

void MsgDispatcherController::SendMsg(int msgName, IMsgParam* paramList) {
    MsgDispatcher::SendLogicMsg(this, msgName, paramList);
}

}  // namespace BrixMsg
