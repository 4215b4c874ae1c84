#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

// A control's event: listeners run in the order they were added. A listener is removed by
// delegate identity, so BIND(page, &Page::OnBack) made twice names the same listener.
// Listeners added or removed while the event runs take effect from its next run.
template <class... Args>
class UiEvent {
public:
    using Listener = Delegate<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    // Removes every registration equal to `listener`.
    void RemoveListener(const Listener& listener) { std::erase(listeners_, listener); }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& listener : snapshot) {
            listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
