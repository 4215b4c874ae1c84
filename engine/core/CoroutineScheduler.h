#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

// Runs the coroutines of one scene. Each belongs to a game object and ends with it.
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the coroutine up to its first wait, then keeps it.
    CoroutineHandle Start(GameObject* owner, const Component* starter, Coroutine coroutine);
    void Stop(CoroutineHandle handle);
    void StopAllOwnedBy(const GameObject* owner);
    void StopAllStartedBy(const Component* starter);

    // Resumes every coroutine whose wait is over; end-of-frame waits resume only in the second.
    void ResumeFrameWaits();
    void ResumeEndOfFrameWaits();

    std::size_t Count() const;

private:
    struct Entry {
        std::uint64_t id;
        Coroutine::Handle handle;
        Ref<GameObject> owner;
        const GameObject* ownerAddress;
        const Component* starter;
        bool stopRequested = false;
    };

    bool IsReady(const Coroutine::Wait& wait, bool endOfFrame) const;
    // Resumes one entry; false once it has finished.
    void Resume(bool endOfFrame);
    void Compact();
    // Destroys the entry's frame, or asks for it once the frame is no longer running.
    void Kill(Entry& entry);
    // Runs one step of a coroutine; destroys it when it finishes or was stopped meanwhile.
    void Step(std::uint64_t id, Coroutine::Handle handle);

    Entry* FindEntry(std::uint64_t id);

    std::vector<Entry> entries_;
    std::vector<Coroutine::Handle> running_;
    std::uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
    // An entry's frame has gone since the last compaction: only then is there one to take out.
    bool entryEnded_ = false;
};

}  // namespace engine
