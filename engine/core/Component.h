#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Coroutine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// The hooks the scene calls pass by pass, as bits: a pass skips components (and whole objects)
// whose class does not override its hook.
using HookMask = std::uint8_t;
inline constexpr HookMask kHookStart = 1;
inline constexpr HookMask kHookFixedUpdate = 2;
inline constexpr HookMask kHookUpdate = 4;
inline constexpr HookMask kHookLateUpdate = 8;
inline constexpr HookMask kHookApplicationPause = 16;
inline constexpr HookMask kAllHooks = 31;

// Whether the member pointer `hook` is still the one Component declares.
template <class Hook, class Inherited>
constexpr HookMask HookBitUnlessInherited(HookMask bit) {
    return std::is_same_v<Hook, Inherited> ? HookMask{0} : bit;
}

// Declares a component's class name for the registry, prefabs and logs:
//   class Bubble : public engine::Component { WRT_COMPONENT(Bubble) ... };
// It also works out which hooks the class overrides. A subclass that does not declare itself
// this way reports every hook, so that none of its own is skipped.
#define WRT_COMPONENT(Type)                                                        \
public:                                                                            \
    static constexpr std::string_view kClassName = #Type;                          \
    std::string_view ClassName() const override {                                  \
        return kClassName;                                                         \
    }                                                                              \
    std::unique_ptr<::engine::Component> NewInstance() const override {            \
        return std::make_unique<Type>();                                           \
    }                                                                              \
    ::engine::HookMask OverriddenHooks() const override {                          \
        using Plain = void (::engine::Component::*)();                             \
        constexpr ::engine::HookMask hooks =                                       \
            ::engine::HookBitUnlessInherited<decltype(&Type::Start), Plain>(       \
                ::engine::kHookStart) |                                            \
            ::engine::HookBitUnlessInherited<decltype(&Type::FixedUpdate), Plain>( \
                ::engine::kHookFixedUpdate) |                                      \
            ::engine::HookBitUnlessInherited<decltype(&Type::Update), Plain>(      \
                ::engine::kHookUpdate) |                                           \
            ::engine::HookBitUnlessInherited<decltype(&Type::LateUpdate), Plain>(  \
                ::engine::kHookLateUpdate) |                                       \
            ::engine::HookBitUnlessInherited<decltype(&Type::OnApplicationPause),  \
                                             void (::engine::Component::*)(bool)>( \
                ::engine::kHookApplicationPause);                                  \
        return typeid(*this) == typeid(Type) ? hooks : ::engine::kAllHooks;        \
    }                                                                              \
                                                                                   \
private:

// Behaviour attached to a game object. The engine calls the lifecycle hooks in frame order:
// Awake and OnEnable when the component comes alive on an active object, Start before its first
// Update, FixedUpdate each physics step, Update and LateUpdate each frame, OnDisable and
// OnDestroy on the way out.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual std::string_view ClassName() const = 0;
    // A fresh, default-constructed component of the same class (Instantiate fills it in).
    virtual std::unique_ptr<Component> NewInstance() const = 0;
    // The per-frame hooks this component's class overrides (WRT_COMPONENT fills it in).
    virtual HookMask OverriddenHooks() const { return kAllHooks; }

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Destroy() was called on it; it goes at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // Lists the component's persistent fields once; see FieldVisitor.
    virtual void Visit(FieldVisitor& visitor) { (void)visitor; }

    // Starts a coroutine owned by this component's game object: it stops when the object is
    // destroyed or deactivated.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentLifecycle;
    friend GameObject* Instantiate(const GameObject&, Transform*, const Vector3&,
                                   const Quaternion&);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    HookMask hooks_ = kAllHooks;  // OverriddenHooks(), kept when the component joins its object
};

}  // namespace engine
