#pragma once

#include "engine/core/Component.h"

namespace engine {

// The engine's side of the component hooks: each call is guarded so that an exception thrown by
// game code is logged with its message and the frame goes on.
class ComponentLifecycle {
public:
    static void Awake(Component& c);
    static void OnEnable(Component& c);
    static void Start(Component& c);
    static void FixedUpdate(Component& c);
    static void Update(Component& c);
    static void LateUpdate(Component& c);
    static void OnDisable(Component& c);
    static void OnDestroy(Component& c);
    static void OnApplicationPause(Component& c, bool paused);

    // Awake (once) and OnEnable for a component whose object just became active.
    static void Activate(Component& c);
    // OnDisable for a component that was enabled.
    static void Deactivate(Component& c);

    static bool Awoken(const Component& c) { return c.awoken_; }
    static bool Started(const Component& c) { return c.started_; }
};

}  // namespace engine
