#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// A loaded .prefab: its objects live in a template scene of their own, which never runs; the
// game places copies of the root with Instantiate.
class Prefab final : public Asset {
public:
    explicit Prefab(std::string name)
        : Asset(name), contents_(std::make_unique<Scene>(Scene::Kind::Template, std::move(name))) {}

    Scene& Contents() { return *contents_; }
    GameObject* Root() const { return root_; }
    void SetRoot(GameObject* root) { root_ = root; }

private:
    std::unique_ptr<Scene> contents_;
    GameObject* root_ = nullptr;
};

}  // namespace engine
