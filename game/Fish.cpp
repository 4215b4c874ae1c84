#include "game/Fish.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/core/GameObjectPool.h"

namespace {

constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 1.1f;
constexpr float kSpeedDrift = 0.2f;
constexpr int kPathSteps = 6;
constexpr float kHorizontalStep = 3;
constexpr float kHorizontalWobble = 0.8f;
constexpr float kVerticalWobble = 0.3f;
constexpr float kMinRise = 2;
constexpr float kMaxRise = 3;

}  // namespace

void Fish::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("moveSpeed", moveSpeed);
    visitor.Field("moveType", moveType);
    visitor.Field("forward", forward);
    visitor.Field("isLeft", isLeft);
    visitor.Field("startPos", startPos);
    visitor.Field("start_pos_left", start_pos_left);
    visitor.Field("start_pos_right", start_pos_right);
    visitor.Field("start_pos_down", start_pos_down);
    visitor.Field("y_pos_range", y_pos_range);
    visitor.Field("x_pos_range", x_pos_range);
}

void Fish::InitFish() {
    PickStart();
    engine::Transform* transform = GetTransform();
    transform->SetLocalScale(engine::Vector3(engine::Random::Range(kMinScale, kMaxScale)));
    transform->SetLocalPosition({startPos.x, startPos.y, 0});
    GetGameObject()->SetActive(true);
    // Each trip drifts from the last one's speed, so a school's speeds spread over time.
    moveSpeed = engine::Random::Range(moveSpeed - kSpeedDrift, moveSpeed + kSpeedDrift);
    SwimAlong(GetPath());
}

void Fish::PickStart() {
    switch (moveType) {
        case FishMoveType::Vertical:
            startPos = {engine::Random::Range(-x_pos_range, x_pos_range), start_pos_down};
            break;
        case FishMoveType::Horizontal:
            isLeft = engine::Random::Range(0, 2) == 0;
            startPos.x = isLeft ? start_pos_left : start_pos_right;
            startPos.y = engine::Random::Range(-y_pos_range, y_pos_range);
            break;
        case FishMoveType::Static:
            break;
    }
}

std::vector<engine::Vector3> Fish::GetPath() {
    switch (moveType) {
        case FishMoveType::Horizontal:
            return HorizontalPath();
        case FishMoveType::Vertical:
            return VerticalPath();
        case FishMoveType::Static:
            break;
    }
    return {};
}

std::vector<engine::Vector3> Fish::HorizontalPath() {
    const float step = isLeft ? kHorizontalStep : -kHorizontalStep;
    std::vector<engine::Vector3> points;
    points.reserve(kPathSteps + 1);
    float x = startPos.x;
    float y = startPos.y;
    for (int i = 0; i < kPathSteps; ++i) {
        y = engine::Random::Range(y - kHorizontalWobble, y + kHorizontalWobble);
        x += step;
        points.emplace_back(x, y, 0);
    }
    // Out at the far edge, mirrored from where it came in.
    points.emplace_back(-startPos.x, engine::Random::Range(-y_pos_range, y_pos_range), 0);
    return points;
}

std::vector<engine::Vector3> Fish::VerticalPath() {
    std::vector<engine::Vector3> points;
    points.reserve(kPathSteps);
    float x = startPos.x;
    float y = startPos.y;
    for (int i = 0; i < kPathSteps; ++i) {
        x = engine::Random::Range(x - kVerticalWobble, x + kVerticalWobble);
        y += engine::Random::Range(kMinRise, kMaxRise);
        points.emplace_back(x, y, 0);
    }
    return points;
}

void Fish::SwimAlong(std::vector<engine::Vector3> path) {
    engine::PathOptions options;
    options.speedBased = true;
    options.resolution = 10;
    // Only a fish crossing sideways turns; one rising keeps its pose.
    options.lookAlongPath = moveType == FishMoveType::Horizontal;
    options.forwardAxis = forward;
    engine::Ref<engine::GameObject> self = GetGameObject();
    engine::DoLocalPath(GetTransform(), std::move(path), moveSpeed, options)->OnComplete([self] {
        auto* pool = Brix_Framework::GameObjectPool::Instance();
        if (engine::GameObject* fish = self.Get(); fish && pool) {
            pool->CollectObject(fish);
        }
    });
}
