#include "engine/core/CoroutineScheduler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

CoroutineScheduler::~CoroutineScheduler() {
    for (Entry& entry : entries_) {
        if (entry.handle) {
            entry.handle.destroy();
        }
    }
}

CoroutineScheduler::Entry* CoroutineScheduler::FindEntry(std::uint64_t id) {
    for (Entry& entry : entries_) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

CoroutineHandle CoroutineScheduler::Start(GameObject* owner, const Component* starter,
                                          Coroutine coroutine) {
    Coroutine::Handle handle = coroutine.Release();
    if (!handle) {
        return {};
    }
    const std::uint64_t id = nextId_++;
    entries_.push_back(Entry{id, handle, owner, owner, starter});
    // The first part runs at once, up to the first wait.
    ++resumeDepth_;
    Step(id, handle);
    --resumeDepth_;
    const Entry* entry = FindEntry(id);
    const bool running = entry && entry->handle;
    Compact();
    return running ? CoroutineHandle{id} : CoroutineHandle{};
}

void CoroutineScheduler::Step(std::uint64_t id, Coroutine::Handle handle) {
    running_.push_back(handle);
    handle.resume();
    running_.pop_back();
    // Look the entry up again: the step may have started coroutines and moved the vector.
    Entry* entry = FindEntry(id);
    if (entry && entry->handle && (handle.done() || entry->stopRequested)) {
        handle.destroy();
        entry->handle = {};
        entryEnded_ = true;
    }
}

void CoroutineScheduler::Kill(Entry& entry) {
    if (!entry.handle) {
        return;
    }
    if (std::find(running_.begin(), running_.end(), entry.handle) != running_.end()) {
        entry.stopRequested = true;
        return;
    }
    entry.handle.destroy();
    entry.handle = {};
    entryEnded_ = true;
}

void CoroutineScheduler::Stop(CoroutineHandle target) {
    if (Entry* entry = FindEntry(target.id)) {
        Kill(*entry);
    }
    Compact();
}

void CoroutineScheduler::StopAllOwnedBy(const GameObject* owner) {
    for (Entry& entry : entries_) {
        if (entry.ownerAddress == owner) {
            Kill(entry);
        }
    }
    Compact();
}

void CoroutineScheduler::StopAllStartedBy(const Component* starter) {
    for (Entry& entry : entries_) {
        if (entry.starter == starter) {
            Kill(entry);
        }
    }
    Compact();
}

bool CoroutineScheduler::IsReady(const Coroutine::Wait& wait, bool endOfFrame) const {
    if (endOfFrame != (wait.kind == Coroutine::WaitKind::EndOfFrame)) {
        return false;
    }
    switch (wait.kind) {
        case Coroutine::WaitKind::NextFrame:
            return Time::FrameCount() > wait.frame;
        case Coroutine::WaitKind::ScaledTime:
            return Time::GameTime() >= wait.until;
        case Coroutine::WaitKind::RealTime:
            return Time::RealtimeSinceStartup() >= wait.until;
        case Coroutine::WaitKind::Condition:
            return !wait.condition || wait.condition();
        case Coroutine::WaitKind::EndOfFrame:
            return true;
        case Coroutine::WaitKind::Operation:
            return !wait.operation || wait.operation->IsDone();
    }
    return true;
}

void CoroutineScheduler::Resume(bool endOfFrame) {
    ++resumeDepth_;
    // Coroutines started during the pass are not resumed in it.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (!entry.handle || entry.stopRequested) {
            continue;
        }
        GameObject* owner = entry.owner.Get();
        if (!owner || !owner->ActiveInHierarchy() || owner->IsDestroyPending()) {
            Kill(entry);
            continue;
        }
        if (IsReady(entry.handle.promise().wait, endOfFrame)) {
            Step(entry.id, entry.handle);
        }
    }
    --resumeDepth_;
    Compact();
}

void CoroutineScheduler::ResumeFrameWaits() {
    Resume(false);
}
void CoroutineScheduler::ResumeEndOfFrameWaits() {
    Resume(true);
}

void CoroutineScheduler::Compact() {
    // Never while a pass is walking the entries by index.
    if (resumeDepth_ > 0 || !entryEnded_) {
        return;
    }
    entryEnded_ = false;
    std::erase_if(entries_, [](const Entry& entry) { return !entry.handle; });
}

std::size_t CoroutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const Entry& e) { return e.handle && !e.stopRequested; }));
}

}  // namespace engine
