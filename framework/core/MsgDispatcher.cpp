#include "framework/core/MsgDispatcher.h"

#include <algorithm>
#include <utility>

namespace BrixMsg {

namespace {
std::shared_ptr<const engine::Lifeline> LifelineOf(IMsgReceiver* receiver) {
    if (auto* object = dynamic_cast<engine::Object*>(receiver)) {
        return object->GetLifeline();
    }
    return nullptr;
}
}  // namespace

MsgDispatcher::LogicMsgHandler::LogicMsgHandler(IMsgReceiver* receiver, Callback callback)
    : serial_(nextSerial_++),
      receiver_(receiver),
      receiverLifeline_(LifelineOf(receiver)),
      callback_(std::move(callback)) {}

IMsgReceiver* MsgDispatcher::LogicMsgHandler::Receiver() const {
    if (receiverLifeline_ && !receiverLifeline_->alive) {
        return nullptr;
    }
    return receiver_;
}

std::unordered_map<int, MsgDispatcher::HandlerList>& MsgDispatcher::mMsgHandlerDict() {
    static std::unordered_map<int, HandlerList> handlers;
    return handlers;
}

MsgDispatcher::HandlerList* MsgDispatcher::FindList(int msgName) {
    auto& handlers = mMsgHandlerDict();
    auto found = handlers.find(msgName);
    return found == handlers.end() ? nullptr : &found->second;
}

void MsgDispatcher::RegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback) {
    if (msgName == 0) {
        return;
    }
    HandlerList& list = mMsgHandlerDict()[msgName];
    for (const LogicMsgHandler& handler : list) {
        if (handler.Receiver() == self && handler.GetCallback() == callback) {
            return;
        }
    }
    list.emplace_back(self, callback);
}

void MsgDispatcher::SendLogicMsg(IMsgSender* sender, int msgName, IMsgParam* paramList) {
    (void)sender;
    if (msgName == 0) {
        return;
    }
    HandlerList* list = FindList(msgName);
    if (!list) {
        return;
    }
    // Newest first. Handlers may change the list while it is walked, so the walk goes by age
    // rather than by index: each step takes the newest registration older than the one before.
    // Registrations made during the send are newer than all of them and wait for the next send;
    // a removed registration is simply not met again. Map entries are never erased, so `list`
    // stays valid while handlers register other numbers.
    std::optional<std::size_t> position = NextOlder(*list, list->size(), UINT64_MAX);
    while (position) {
        const LogicMsgHandler& handler = (*list)[*position];
        const std::uint64_t serial = handler.Serial();
        if (!handler.Receiver()) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(*position));
        } else {
            // A copy, so the callback survives its own removal or the list growing while it runs.
            const Callback callback = handler.GetCallback();
            callback(paramList);
        }
        position = NextOlder(*list, *position, serial);
    }
}

std::optional<std::size_t> MsgDispatcher::NextOlder(const HandlerList& list, std::size_t position,
                                                    std::uint64_t serial) {
    position = std::min(position, list.size());
    while (position > 0 && list[position - 1].Serial() >= serial) {
        --position;
    }
    if (position == 0) {
        return std::nullopt;
    }
    return position - 1;
}

void MsgDispatcher::UnRegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback) {
    if (msgName == 0) {
        return;
    }
    HandlerList* list = FindList(msgName);
    if (!list) {
        return;
    }
    for (std::size_t position = list->size(); position-- > 0;) {
        const LogicMsgHandler& handler = (*list)[position];
        if (handler.Receiver() == self && handler.GetCallback() == callback) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(position));
            return;
        }
    }
}

}  // namespace BrixMsg
