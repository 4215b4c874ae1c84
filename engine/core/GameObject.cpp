#include "engine/core/GameObject.h"

#include <atomic>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/ComponentLifecycle.h"

namespace engine {

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    if (scene_) {
        scene_->NoteTagsChanged();
    }
}

namespace {
std::atomic<std::uint64_t> nextCreationSerial{1};
}

GameObject::GameObject(Scene* scene, std::string name)
    : Object(std::move(name)), scene_(scene), creationSerial_(nextCreationSerial++) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    JoinHooks(*transform);
    components_.push_back(std::move(transform));
}

void GameObject::JoinHooks(Component& component) {
    component.hooks_ = component.OverriddenHooks();
    hooks_ |= component.hooks_;
}

void GameObject::RecountHooks() {
    hooks_ = 0;
    for (const auto& component : components_) {
        hooks_ |= component->hooks_;
    }
}

GameObject::~GameObject() {
    // Components go in reverse order, the transform last, so that a component's destructor may
    // still look at its placement.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

GameObject* GameObject::Create(std::string name) {
    Scene* scene = Scene::Active();
    if (!scene) {
        Debug::LogError("GameObject::Create: no active scene");
        return nullptr;
    }
    return scene->CreateGameObject(std::move(name));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) {
        return nullptr;
    }
    component->gameObject_ = this;
    Component* added = component.get();
    JoinHooks(*added);
    if (scene_) {
        scene_->NoteStructureChanged();
    }
    if (dynamic_cast<Transform*>(added)) {
        ReplaceTransform(std::move(component));
        return added;
    }
    components_.push_back(std::move(component));
    if (scene_ && scene_->IsLive() && activeInHierarchy_ && !lifecycleSuspended_) {
        ComponentLifecycle::Activate(*added);
    }
    return added;
}

void GameObject::ReplaceTransform(std::unique_ptr<Component> replacement) {
    auto* next = static_cast<Transform*>(replacement.get());
    Transform* previous = transform_;
    next->localPosition_ = previous->localPosition_;
    next->localRotation_ = previous->localRotation_;
    next->localScale_ = previous->localScale_;
    next->parent_ = previous->parent_;
    next->children_ = std::move(previous->children_);
    previous->children_.clear();
    if (next->parent_) {
        for (Transform*& sibling : next->parent_->children_) {
            if (sibling == previous) {
                sibling = next;
            }
        }
    }
    for (Transform* child : next->children_) {
        child->parent_ = next;
    }
    previous->parent_ = nullptr;
    transform_ = next;
    components_.front() = std::move(replacement);
    next->LocalChanged();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = transform_->Parent();
    const bool parentActive = parent ? parent->GetGameObject()->activeInHierarchy_ : true;
    const bool nowActive = activeSelf_ && parentActive && !destroyPending_ && !lifecycleSuspended_;
    const bool live = scene_ && scene_->IsLive();
    if (nowActive != activeInHierarchy_) {
        activeInHierarchy_ = nowActive;
        if (live) {
            // Index loop: a hook may add components to this object.
            for (std::size_t i = 0; i < components_.size(); ++i) {
                Component& component = *components_[i];
                if (nowActive) {
                    ComponentLifecycle::Activate(component);
                } else {
                    ComponentLifecycle::Deactivate(component);
                }
            }
            if (!nowActive) {
                scene_->Coroutines().StopAllOwnedBy(this);
            }
        }
    }
    // A copy: a hook may re-parent children.
    const std::vector<Transform*> children = transform_->Children();
    for (Transform* child : children) {
        child->GetGameObject()->RefreshActiveInHierarchy();
    }
}

std::string GameObject::Path() const {
    std::string path = Name();
    for (Transform* t = transform_->Parent(); t; t = t->Parent()) {
        path = t->GetGameObject()->Name() + "/" + path;
    }
    return path;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    return Scene::Active() ? Scene::Active()->Find(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Scene::Active() ? Scene::Active()->FindWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Scene::Active() ? Scene::Active()->FindGameObjectsWithTag(tag)
                           : std::vector<GameObject*>();
}

void Destroy(Object* object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        if (gameObject->GetScene()) {
            gameObject->GetScene()->Destroy(gameObject);
        }
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        if (component->GetGameObject() && component->GetGameObject()->GetScene()) {
            component->GetGameObject()->GetScene()->Destroy(component);
        }
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    object->GetTransform()->Root()->GetGameObject()->persistent_ = true;
}

}  // namespace engine
