#include "framework/core/MsgDispatcher.h"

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
    : receiver_(receiver),
      receiverLifeline_(LifelineOf(receiver)),
      callback_(std::move(callback)) {}

IMsgReceiver* MsgDispatcher::LogicMsgHandler::Receiver() const {
    if (receiverLifeline_ && !receiverLifeline_->alive) {
        return nullptr;
    }
    return receiver_;
}

bool MsgDispatcher::LogicMsgHandler::Matches(const IMsgReceiver* receiver,
                                             const Callback& callback) const {
    return !removed_ && Receiver() == receiver && callback_ == callback;
}

std::map<int, MsgDispatcher::HandlerList>& MsgDispatcher::mMsgHandlerDict() {
    static std::map<int, HandlerList> handlers;
    return handlers;
}

MsgDispatcher::HandlerList* MsgDispatcher::FindList(int msgName) {
    // Lists are never erased and map nodes never move, so the last list found stays valid; a
    // burst of sends of one number (jets, trigger reports) skips the search.
    static int lastMsgName = 0;
    static HandlerList* lastList = nullptr;
    if (lastList && msgName == lastMsgName) {
        return lastList;
    }
    auto& handlers = mMsgHandlerDict();
    auto found = handlers.find(msgName);
    if (found == handlers.end()) {
        return nullptr;
    }
    lastMsgName = msgName;
    lastList = &found->second;
    return lastList;
}

void MsgDispatcher::RegisterLogicMsg(IMsgReceiver* self, int msgName, const Callback& callback) {
    if (msgName == 0) {
        return;
    }
    HandlerList& list = mMsgHandlerDict()[msgName];
    for (const LogicMsgHandler& handler : list) {
        if (handler.Matches(self, callback)) {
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
    // Newest first, by position. While a send runs nothing is erased, so positions hold:
    // registrations appended by a handler lie behind the walk and wait for the next send, and
    // one removed by a handler is only marked, and skipped. Map entries are never erased, so
    // `list` stays valid while handlers register other numbers.
    ++sendDepth;
    for (std::size_t position = list->size(); position-- > 0;) {
        const LogicMsgHandler& handler = (*list)[position];
        if (handler.removed_) {
            continue;
        }
        if (!handler.Receiver()) {
            Remove(*list, position);
            continue;
        }
        // Called in place: the list may grow (and move the delegate) during the call, which a
        // delegate survives, but no registration is destroyed before the send is over.
        handler.callback_(paramList);
    }
    if (--sendDepth == 0 && hasRemoved) {
        EraseRemoved();
    }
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
        if ((*list)[position].Matches(self, callback)) {
            Remove(*list, position);
            return;
        }
    }
}

void MsgDispatcher::Remove(HandlerList& list, std::size_t position) {
    if (sendDepth > 0) {
        list[position].removed_ = true;
        hasRemoved = true;
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

void MsgDispatcher::EraseRemoved() {
    hasRemoved = false;
    for (auto& [msgName, list] : mMsgHandlerDict()) {
        std::erase_if(list, [](const LogicMsgHandler& handler) { return handler.removed_; });
    }
}

}  // namespace BrixMsg
