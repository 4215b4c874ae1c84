#include "framework/diag/BodyDragTool.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/MouseInputer.h"

namespace Brix_Framework {
namespace {

engine::Rigidbody* MovingBodyOf(engine::Transform* target) {
    auto* body =
        target ? target->GetGameObject()->GetComponentInParent<engine::Rigidbody>() : nullptr;
    return body && !body->IsKinematic() ? body : nullptr;
}

bool PointerOnUi() {
    engine::EventSystem* events = engine::EventSystem::Current();
    return events && events->IsPointerOverGameObject();
}

}  // namespace

BodyDragTool::~BodyDragTool() {
    Stop();
}

void BodyDragTool::Poll() {
    MouseInputer& pointer = MouseInputer::Instance();
    if (!open_) {
        open_ = true;
        pointer.onDragStart = BIND(this, &BodyDragTool::OnDragStart);
        pointer.onDrag = BIND(this, &BodyDragTool::OnDrag);
        pointer.onDragEnd = BIND(this, &BodyDragTool::OnDragEnd);
        pointer.Init(true, 0, engine::PhysicsWorld::kAllLayers);
    }
    pointer.CheckInteracting();
}

void BodyDragTool::Stop() {
    if (!open_) {
        return;
    }
    open_ = false;
    LetGo();
    MouseInputer& pointer = MouseInputer::Instance();
    pointer.CloseInput();
    pointer.onDragStart = nullptr;
    pointer.onDrag = nullptr;
    pointer.onDragEnd = nullptr;
}

void BodyDragTool::OnDragStart(InputData& data) {
    (void)data;
    pressOnUi_ = PointerOnUi();
}

void BodyDragTool::OnDrag(InputData& data) {
    // The empty-space step reports the same drag without a target.
    if (!data.target.Get() || pressOnUi_) {
        return;
    }
    engine::Rigidbody* body = held_.Get();
    if (!body) {
        body = MovingBodyOf(data.target.Get());
        if (!body) {
            return;
        }
        held_ = body;
    }
    const engine::Vector3 toward = data.position - body->GetTransform()->Position();
    engine::Vector3 velocity = toward / kCatchUpSeconds;
    if (const float speed = glm::length(velocity); speed > kMaxSpeed) {
        velocity *= kMaxSpeed / speed;
    }
    body->WakeUp();
    body->SetVelocity(velocity);
}

void BodyDragTool::OnDragEnd(InputData& data) {
    (void)data;
    LetGo();
}

void BodyDragTool::LetGo() {
    if (engine::Rigidbody* body = held_.Get()) {
        body->SetVelocity({0, 0, 0});
    }
    held_ = nullptr;
    pressOnUi_ = false;
}

}  // namespace Brix_Framework
