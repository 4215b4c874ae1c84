#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Sends a random fish of its school across the background every few seconds, for as long as it
// lives. The fish are pooled per template, so a long session reuses a handful of objects.
class FishController : public engine::Component {
    WRT_COMPONENT(FishController)
public:
    // Fish templates, each carrying a Fish; kept inactive, the pool copies them.
    std::vector<engine::Ref<engine::GameObject>> allFish;

    void Visit(engine::FieldVisitor& visitor) override;

    // The endless spawning routine: one fish now, then a wait of 3 to 10 seconds, and again.
    engine::Coroutine CreateFish();

protected:
    void Start() override;

private:
    // Hands out a copy of the template at `index` and sets it swimming; false without a template.
    bool SpawnFish(int index);
};
