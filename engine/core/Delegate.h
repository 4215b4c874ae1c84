#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

template <class Signature>
class Delegate;

// A callable with identity. Two delegates made from the same member function on the same object
// are equal, whichever way they were made; a delegate made from a lambda is equal only to its own
// copies. A delegate bound to an engine object holds it weakly: once the object is destroyed the
// delegate reads as empty and calling it does nothing.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // From any callable (lambda, free function). Equal only to copies of itself.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, F&, Args...>)
        Delegate(F&& callable, std::string_view name = "<lambda>")
        : functor_(std::make_shared<std::function<R(Args...)>>(std::forward<F>(callable))),
          name_(name) {}

    // From a member function of `target`, known at compile time; `name` is the method's own name
    // ("OnClick"). Use the BIND macro rather than calling this directly.
    template <auto Method, class C>
    static Delegate Bind(C* target, std::string_view name) {
        Delegate d;
        d.target_ = const_cast<void*>(static_cast<const void*>(target));
        d.thunk_ = &CallMember<C, Method>;
        d.name_ = name;
        if constexpr (std::is_base_of_v<Object, C>) {
            d.lifeline_ = target ? target->GetLifeline() : nullptr;
            d.weak_ = true;
        }
        return d;
    }

    // Empty, or bound to an engine object that has been destroyed.
    bool IsEmpty() const {
        if (functor_) {
            return !*functor_;
        }
        if (!thunk_ || !target_) {
            return true;
        }
        return weak_ && !(lifeline_ && lifeline_->alive);
    }
    explicit operator bool() const { return !IsEmpty(); }

    // Calls the delegate; an empty one does nothing and returns a default value.
    R operator()(Args... args) const {
        if (thunk_) {
            if (target_ && (!weak_ || lifeline_->alive)) {
                return thunk_(*this, std::forward<Args>(args)...);
            }
        } else if (functor_ && *functor_) {
            return (*functor_)(std::forward<Args>(args)...);
        }
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }

    std::string_view MethodName() const { return name_; }
    const void* Target() const { return target_; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a.functor_ || b.functor_) {
            return a.functor_ == b.functor_;
        }
        // One thunk per (class, method): the same thunk on the same object is the same method.
        return a.target_ == b.target_ && a.thunk_ == b.thunk_;
    }

private:
    using Thunk = R (*)(const Delegate&, Args...);

    template <class C, auto Method>
    static R CallMember(const Delegate& self, Args... args) {
        return (static_cast<C*>(self.target_)->*Method)(std::forward<Args>(args)...);
    }

    std::shared_ptr<std::function<R(Args...)>> functor_;
    void* target_ = nullptr;
    Thunk thunk_ = nullptr;
    std::shared_ptr<const Lifeline> lifeline_;
    bool weak_ = false;
    std::string_view name_;
};

namespace detail {
// "&GameCore::OnLeft" -> "OnLeft"
constexpr std::string_view MethodNameOf(std::string_view expression) {
    auto pos = expression.rfind("::");
    return pos == std::string_view::npos ? expression : expression.substr(pos + 2);
}
}  // namespace detail

}  // namespace engine

namespace engine::detail {
template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
    using Signature = R(A...);
};

// The delegate is bound through the class that declares the method, so binding through a
// derived pointer or a base pointer gives equal delegates.
template <auto Method, class T>
Delegate<typename MemberTraits<decltype(Method)>::Signature> BindMember(T* target,
                                                                        std::string_view name) {
    using Traits = MemberTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    return Delegate<typename Traits::Signature>::template Bind<Method>(static_cast<Class*>(target),
                                                                       name);
}
}  // namespace engine::detail

// BIND(this, &GameCore::OnLeft): a delegate to a member function, carrying its method name.
#define BIND(target, method) \
    ::engine::detail::BindMember<method>(target, ::engine::detail::MethodNameOf(#method))
