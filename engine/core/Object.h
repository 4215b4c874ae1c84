#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it; the object clears `alive` when it is freed,
// so a handle can tell a destroyed object from a live one without touching freed memory.
struct Lifeline {
    bool alive = true;
};

// Base of everything the engine owns and hands out by handle: game objects, components, assets.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A per-process number, unique among all objects ever created in this run.
    std::uint64_t InstanceId() const { return instanceId_; }

    std::shared_ptr<const Lifeline> GetLifeline() const { return lifeline_; }

private:
    std::string name_;
    std::uint64_t instanceId_;
    std::shared_ptr<Lifeline> lifeline_;
};

// A weak handle to an engine object. Reads as none once the object has been destroyed; never
// dangles. Keep these wherever an object may outlive the reference; raw pointers are for the
// current call only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) {
            lifeline_ = object->GetLifeline();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return lifeline_ && lifeline_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True when the handle once pointed at an object that has since been destroyed.
    bool IsStale() const { return lifeline_ && !lifeline_->alive; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<const Lifeline> lifeline_;
    T* ptr_ = nullptr;
};

}  // namespace engine
