#pragma once

namespace engine {

// "The current one" of a kind the engine keeps one of at a time (the engine, its physics world,
// render, audio, tween and UI event systems, the window), for code that holds no reference to it.
//
// A class takes part with a member `CurrentSystem<Itself> current_{this};`, declared as its LAST
// member, and `static Itself* Current() { return CurrentSystem<Itself>::Get(); }`. Being last,
// the member makes the instance current once every other member is built, and gives the part up
// before any other member is torn down, so no one reaches a half-made or half-gone instance.
//
// The newest instance still alive is the current one. Destroying the current one hands the part
// back to the one made before it, and destroying any other changes nothing, so Get() never
// answers with a destroyed instance, whatever order instances go in. Main thread only.
template <typename T>
class CurrentSystem {
public:
    explicit CurrentSystem(T* instance) : instance_(instance), older_(newest_) {
        if (older_ != nullptr) {
            older_->newer_ = this;
        }
        newest_ = this;
    }
    ~CurrentSystem() {
        if (newer_ != nullptr) {
            newer_->older_ = older_;
        } else {
            newest_ = older_;
        }
        if (older_ != nullptr) {
            older_->newer_ = newer_;
        }
    }
    CurrentSystem(const CurrentSystem&) = delete;
    CurrentSystem& operator=(const CurrentSystem&) = delete;

    // None while no instance lives.
    static T* Get() { return newest_ != nullptr ? newest_->instance_ : nullptr; }

    // The instance that will be current once this one is gone.
    T* NextCurrent() const {
        const CurrentSystem* next = newer_ != nullptr ? newest_ : older_;
        return next != nullptr ? next->instance_ : nullptr;
    }

private:
    static inline CurrentSystem* newest_ = nullptr;
    T* instance_;
    CurrentSystem* older_ = nullptr;
    CurrentSystem* newer_ = nullptr;
};

}  // namespace engine
