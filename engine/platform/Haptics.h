#pragma once

#include "engine/platform/HapticsBackend.h"
#include "engine/platform/NullHaptics.h"

namespace engine {

// Haptic feedback for game code. Without a device (headless, tests) it reaches the null
// backend, whose counts tell what was played.
class Haptics {
public:
    static void Selection() { Backend().Selection(); }
    static void Success() { Backend().Success(); }

    // The backend in use; it is not owned and must outlive its use. None restores the null one.
    static void SetBackend(HapticsBackend* backend) { backend_ = backend; }
    static HapticsBackend& Backend() { return backend_ ? *backend_ : null_; }
    // The null backend, in use whenever no other is set.
    static NullHaptics& Null() { return null_; }

private:
    static inline HapticsBackend* backend_ = nullptr;
    static inline NullHaptics null_;
};

}  // namespace engine
