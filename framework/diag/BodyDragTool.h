#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/InputData.h"

namespace Brix_Framework {

// A developer's hand in the playfield: pressed on a moving body (one whose rigid body is not
// kinematic) and dragged, the body follows the pointer through whatever is in its way; let go,
// it moves on its own again from rest. MouseInputer does the pointing. A press that lands on
// the UI, on a still body or on empty space grabs nothing. The tool works only between Poll
// and Stop; the console polls it each frame while it is on and stops it when switched off.
class BodyDragTool {
public:
    BodyDragTool() = default;
    ~BodyDragTool();
    BodyDragTool(const BodyDragTool&) = delete;
    BodyDragTool& operator=(const BodyDragTool&) = delete;

    // One frame of pointing; the first call takes MouseInputer's drag callbacks over.
    void Poll();
    // Lets go of the body and gives MouseInputer back, closed.
    void Stop();

    engine::Rigidbody* Held() const { return held_.Get(); }

    // How soon a dragged body reaches the pointer, and how fast it may go to get there.
    static constexpr float kCatchUpSeconds = 0.1f;
    static constexpr float kMaxSpeed = 30.0f;

private:
    void OnDragStart(InputData& data);
    void OnDrag(InputData& data);
    void OnDragEnd(InputData& data);
    void LetGo();

    bool open_ = false;
    bool pressOnUi_ = false;
    engine::Ref<engine::Rigidbody> held_;
};

}  // namespace Brix_Framework
