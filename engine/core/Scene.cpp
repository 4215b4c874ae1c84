#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/detail/ComponentLifecycle.h"

namespace engine {

Scene::Scene(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

Scene::~Scene() {
    if (active_ == this) {
        active_ = nullptr;
    }
    // Children before parents is not needed: transforms unlink themselves on the way out.
    // A destructor that looks components up finds only the objects still here.
    while (!objects_.empty()) {
        NoteStructureChanged();
        objects_.pop_back();
    }
}

GameObject* Scene::CreateGameObject(std::string name) {
    return AdoptNew(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
}

GameObject* Scene::AdoptNew(std::unique_ptr<GameObject> object) {
    GameObject* added = object.get();
    added->activeInHierarchy_ = added->activeSelf_;
    objects_.push_back(std::move(object));
    NoteStructureChanged();
    return added;
}

const std::vector<Component*>& Scene::KnownComponentsOfType(const std::type_info& type,
                                                            bool (*isOfType)(Component*)) const {
    return known_.Get(std::type_index(type), structureVersion_, [&](std::vector<Component*>& list) {
        for (const auto& object : objects_) {
            for (const auto& component : object->components_) {
                if (isOfType(component.get())) {
                    list.push_back(component.get());
                }
            }
        }
    });
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (!object->GetTransform()->Parent() && !object->destroyPending_) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

namespace {
// Whether `object`'s ancestry matches the path parts before the last one.
bool MatchesPath(const GameObject& object, const std::vector<std::string_view>& parts,
                 bool anchored) {
    const Transform* t = object.GetTransform();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!t || t->GetGameObject()->Name() != *part) {
            return false;
        }
        t = t->Parent();
    }
    return !anchored || t == nullptr;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return parts;
}
}  // namespace

GameObject* Scene::Find(std::string_view nameOrPath) const {
    const bool anchored = nameOrPath.starts_with('/');
    if (anchored) {
        nameOrPath.remove_prefix(1);
    }
    const std::vector<std::string_view> parts = SplitPath(nameOrPath);
    if (parts.empty()) {
        return nullptr;
    }
    for (const auto& object : objects_) {
        if (object->destroyPending_ || !object->ActiveInHierarchy()) {
            continue;
        }
        if (object->Name() == parts.back() && MatchesPath(*object, parts, anchored)) {
            return object.get();
        }
    }
    return nullptr;
}

const std::vector<GameObject*>& Scene::KnownWithTag(std::string_view tag) const {
    // Both versions only grow, so their sum moves on whenever either does.
    return tagged_.Get(tag, structureVersion_ + tagsVersion_, [&](std::vector<GameObject*>& list) {
        for (const auto& object : objects_) {
            if (object->CompareTag(tag)) {
                list.push_back(object.get());
            }
        }
    });
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (GameObject* object : KnownWithTag(tag)) {
        if (!object->destroyPending_ && object->ActiveInHierarchy()) {
            return object;
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* object : KnownWithTag(tag)) {
        if (!object->destroyPending_ && object->ActiveInHierarchy()) {
            found.push_back(object);
        }
    }
    return found;
}

void Scene::MarkForDestroy(GameObject& object) {
    if (object.destroyPending_) {
        return;
    }
    object.destroyPending_ = true;
    ++pendingDestroy_;
    for (Transform* child : object.GetTransform()->Children()) {
        MarkForDestroy(*child->GetGameObject());
    }
}

void Scene::Destroy(Object* target) {
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        if (object->scene_ == this) {
            MarkForDestroy(*object);
        }
        return;
    }
    auto* component = dynamic_cast<Component*>(target);
    if (!component || dynamic_cast<Transform*>(component) || component->destroyPending_) {
        return;  // a transform goes only with its game object
    }
    component->destroyPending_ = true;
    hasPendingComponentDestroy_ = true;
}

void Scene::UnloadNonPersistent() {
    for (GameObject* root : RootObjects()) {
        if (!root->persistent_) {
            MarkForDestroy(*root);
        }
    }
}

template <class Hook>
void Scene::ForEachRunnable(HookMask overriding, Hook hook) {
    // Objects created during the pass wait for the next frame; indices stay valid because
    // nothing is freed before the end of the frame. Components whose class keeps Component's
    // empty hook are passed over: calling it would do nothing. An object is looked at as the
    // pass comes to it; once a call deactivates it, the rest of its components wait.
    const auto runnable = [](const GameObject& object) {
        return object.activeInHierarchy_ && !object.destroyPending_ && !object.lifecycleSuspended_;
    };
    const auto call = [&](Component& component) {
        if ((component.hooks_ & overriding) != 0 && component.enabled_ &&
            !component.destroyPending_ && component.awoken_) {
            hook(component);
        }
    };
    // The object's components from `first` on, one added during the pass included.
    const auto callFrom = [&](GameObject& object, std::size_t first) {
        for (std::size_t c = first; c < object.components_.size() && object.activeInHierarchy_;
             ++c) {
            call(*object.components_[c]);
        }
    };
    // Only the components known to have such a hook are visited, until the pass changes the
    // scene's structure (a component added, say): from there on it looks at every object.
    const std::size_t objectCount = objects_.size();
    const std::uint64_t version = structureVersion_;
    const GameObject* current = nullptr;
    bool currentRuns = false;
    for (const HookedComponent& at : ComponentsWithHooks(overriding)) {
        GameObject& object = *at.owner;
        if (&object != current) {
            current = &object;
            currentRuns = runnable(object);
        }
        if (!currentRuns || !object.activeInHierarchy_) {
            continue;
        }
        call(*at.target);
        if (structureVersion_ != version) {
            callFrom(object, at.component + 1);
            for (std::size_t i = at.object + 1; i < objectCount; ++i) {
                GameObject& next = *objects_[i];
                if (next.HasHook(overriding) && runnable(next)) {
                    callFrom(next, 0);
                }
            }
            return;
        }
    }
}

const std::vector<Scene::HookedComponent>& Scene::ComponentsWithHooks(HookMask hooks) {
    return hooked_.Get(hooks, structureVersion_, [&](std::vector<HookedComponent>& list) {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject& object = *objects_[i];
            if (!object.HasHook(hooks)) {
                continue;
            }
            for (std::size_t c = 0; c < object.components_.size(); ++c) {
                Component& component = *object.components_[c];
                if ((component.hooks_ & hooks) != 0) {
                    list.push_back({i, c, &object, &component});
                }
            }
        }
    });
}

void Scene::RunPendingStarts() {
    if (!IsLive() || !startsMayBePending_) {
        return;
    }
    startsMayBePending_ = false;
    // Start also opens the update hooks, so whoever has one of those starts too.
    ForEachRunnable(kHookStart | kHookFixedUpdate | kHookUpdate | kHookLateUpdate,
                    [](Component& c) {
                        if (!ComponentLifecycle::Started(c)) {
                            ComponentLifecycle::Start(c);
                        }
                    });
}

void Scene::FixedUpdate() {
    ForEachRunnable(kHookFixedUpdate, [](Component& c) {
        if (ComponentLifecycle::Started(c)) {
            ComponentLifecycle::FixedUpdate(c);
        }
    });
}

void Scene::Update() {
    ForEachRunnable(kHookUpdate, [](Component& c) {
        if (ComponentLifecycle::Started(c)) {
            ComponentLifecycle::Update(c);
        }
    });
}

void Scene::LateUpdate() {
    ForEachRunnable(kHookLateUpdate, [](Component& c) {
        if (ComponentLifecycle::Started(c)) {
            ComponentLifecycle::LateUpdate(c);
        }
    });
}

void Scene::BroadcastApplicationPause(bool paused) {
    ForEachRunnable(kHookApplicationPause,
                    [paused](Component& c) { ComponentLifecycle::OnApplicationPause(c, paused); });
}

void Scene::CollectDestroyed() {
    if (hasPendingComponentDestroy_) {
        hasPendingComponentDestroy_ = false;
        for (const auto& object : objects_) {
            auto& components = object->components_;
            for (std::size_t i = 0; i < components.size(); ++i) {
                Component& component = *components[i];
                if (!component.destroyPending_ || object->destroyPending_) {
                    continue;
                }
                ComponentLifecycle::Deactivate(component);
                if (component.awoken_) {
                    ComponentLifecycle::OnDestroy(component);
                }
                coroutines_.StopAllStartedBy(&component);
            }
            if (std::erase_if(components, [&](const std::unique_ptr<Component>& c) {
                    return c->destroyPending_ && !object->destroyPending_;
                }) > 0) {
                object->RecountHooks();
                NoteStructureChanged();
            }
        }
    }
    // OnDestroy may destroy more objects; keep going until a pass finds nothing new.
    while (pendingDestroy_ > 0) {
        std::vector<GameObject*> doomed;
        for (const auto& object : objects_) {
            if (object->destroyPending_) {
                doomed.push_back(object.get());
            }
        }
        pendingDestroy_ = 0;
        for (GameObject* object : doomed) {
            const bool wasActive = object->activeInHierarchy_;
            object->activeInHierarchy_ = false;
            for (const auto& component : object->components_) {
                if (wasActive) {
                    ComponentLifecycle::Deactivate(*component);
                }
            }
            coroutines_.StopAllOwnedBy(object);
        }
        for (GameObject* object : doomed) {
            for (const auto& component : object->components_) {
                if (ComponentLifecycle::Awoken(*component)) {
                    ComponentLifecycle::OnDestroy(*component);
                }
            }
        }
        // Objects that OnDestroy condemned get their calls in the next round.
        std::sort(doomed.begin(), doomed.end());
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& object) {
            return std::binary_search(doomed.begin(), doomed.end(), object.get());
        });
        NoteStructureChanged();
    }
}

}  // namespace engine
