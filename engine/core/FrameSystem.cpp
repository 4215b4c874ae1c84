#include "engine/core/FrameSystem.h"

#include "engine/core/Engine.h"

namespace engine {

FrameSystem::FrameSystem(Engine& engine) : joined_(engine) {
    joined_.AddSystem(this);
}

FrameSystem::~FrameSystem() {
    joined_.RemoveSystem(this);
}

void FrameSystem::PassOver(FramePhase phase) {
    joined_.PassOver(this, phase);
}

}  // namespace engine
