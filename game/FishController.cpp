#include "game/FishController.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/core/GameObjectPool.h"
#include "game/Fish.h"

namespace {

constexpr float kMinPause = 3;
constexpr float kMaxPause = 10;

}  // namespace

void FishController::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("allFish", allFish);
}

void FishController::Start() {
    StartCoroutine(CreateFish());
}

engine::Coroutine FishController::CreateFish() {
    while (!allFish.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(allFish.size()));
        if (!SpawnFish(index)) {
            co_return;
        }
        co_await engine::WaitForSeconds{engine::Random::Range(kMinPause, kMaxPause)};
    }
}

bool FishController::SpawnFish(int index) {
    engine::GameObject* fishTemplate = allFish[static_cast<std::size_t>(index)].Get();
    auto* pool = Brix_Framework::GameObjectPool::Instance();
    if (!fishTemplate || !pool) {
        engine::Debug::LogWarning("FishController: fish template " + std::to_string(index) +
                                  " is missing; the school stops spawning");
        return false;
    }
    const engine::Transform* placement = fishTemplate->GetTransform();
    engine::GameObject* fishObject =
        pool->CreateObject("fish" + std::to_string(index), fishTemplate, GetTransform(),
                           placement->Position(), placement->Rotation());
    Fish* fish = fishObject ? fishObject->GetComponent<Fish>() : nullptr;
    if (!fish) {
        engine::Debug::LogWarning("FishController: fish template " + std::to_string(index) +
                                  " carries no Fish; the school stops spawning");
        return false;
    }
    fish->InitFish();
    return true;
}
