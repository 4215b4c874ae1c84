// Instantiate: a deep copy of an object tree, made through each component's field list.

#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/ComponentLifecycle.h"

namespace engine {

namespace {

using FieldValue = std::variant<bool, int, float, std::string, Vector2, Vector3, Vector4,
                                Quaternion, Color, Object*, std::shared_ptr<Asset>, std::size_t>;

// Records the values of a component's fields in visiting order.
class FieldRecorder final : public FieldVisitor {
public:
    using FieldVisitor::Field;
    explicit FieldRecorder(std::vector<FieldValue>& out) : out_(out) {}

    void Field(const char*, bool& v) override { out_.emplace_back(v); }
    void Field(const char*, int& v) override { out_.emplace_back(v); }
    void Field(const char*, float& v) override { out_.emplace_back(v); }
    void Field(const char*, std::string& v) override { out_.emplace_back(v); }
    void Field(const char*, Vector2& v) override { out_.emplace_back(v); }
    void Field(const char*, Vector3& v) override { out_.emplace_back(v); }
    void Field(const char*, Vector4& v) override { out_.emplace_back(v); }
    void Field(const char*, Quaternion& v) override { out_.emplace_back(v); }
    void Field(const char*, Color& v) override { out_.emplace_back(v); }
    void RefField(const char*, RefSlot& slot) override { out_.emplace_back(slot.Get()); }
    void AssetField(const char*, AssetSlot& slot) override { out_.emplace_back(slot.Get()); }
    void ListField(const char*, ListSlot& slot) override {
        out_.emplace_back(slot.Size());
        for (std::size_t i = 0; i < slot.Size(); ++i) {
            slot.VisitElement(i, *this);
        }
    }
    void StructField(const char*, StructSlot& slot) override { slot.VisitFields(*this); }

private:
    std::vector<FieldValue>& out_;
};

// Plays recorded values back onto a fresh component of the same class, pointing references
// that led into the original tree at their counterparts in the copy.
class FieldPlayer final : public FieldVisitor {
public:
    using FieldVisitor::Field;
    FieldPlayer(const std::vector<FieldValue>& values,
                const std::unordered_map<const Object*, Object*>& remap)
        : values_(values), remap_(remap) {}

    void Field(const char*, bool& v) override { Take(v); }
    void Field(const char*, int& v) override { Take(v); }
    void Field(const char*, float& v) override { Take(v); }
    void Field(const char*, std::string& v) override { Take(v); }
    void Field(const char*, Vector2& v) override { Take(v); }
    void Field(const char*, Vector3& v) override { Take(v); }
    void Field(const char*, Vector4& v) override { Take(v); }
    void Field(const char*, Quaternion& v) override { Take(v); }
    void Field(const char*, Color& v) override { Take(v); }
    void RefField(const char*, RefSlot& slot) override {
        Object* target = nullptr;
        Take(target);
        if (auto it = remap_.find(target); it != remap_.end()) {
            target = it->second;
        }
        slot.Set(target);
    }
    void AssetField(const char*, AssetSlot& slot) override {
        std::shared_ptr<Asset> asset;
        Take(asset);
        slot.Set(asset);
    }
    void ListField(const char*, ListSlot& slot) override {
        std::size_t size = 0;
        Take(size);
        slot.Resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            slot.VisitElement(i, *this);
        }
    }
    void StructField(const char*, StructSlot& slot) override { slot.VisitFields(*this); }

private:
    template <class T>
    void Take(T& out) {
        // A Visit that lists different fields on different calls is a bug in that component;
        // stop copying rather than read the wrong values.
        if (next_ < values_.size()) {
            if (const T* value = std::get_if<T>(&values_[next_])) {
                out = *value;
                ++next_;
                return;
            }
        }
        if (!reported_) {
            reported_ = true;
            Debug::LogError("Instantiate: a component's field list changed while it was copied");
        }
    }

    const std::vector<FieldValue>& values_;
    const std::unordered_map<const Object*, Object*>& remap_;
    std::size_t next_ = 0;
    bool reported_ = false;
};

struct CopyPair {
    const GameObject* original;
    GameObject* copy;
};

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3& position,
                        const Quaternion& rotation) {
    Scene* scene = parent ? parent->GetGameObject()->GetScene() : Scene::Active();
    if (!scene) {
        Debug::LogError("Instantiate: no active scene");
        return nullptr;
    }

    // 1. The objects, their components and the hierarchy, with the lifecycle held back.
    std::vector<CopyPair> pairs;
    std::unordered_map<const Object*, Object*> remap;
    original.ForEachInTree(true, [&](GameObject& source) {
        GameObject* copy = scene->CreateGameObject(source.Name());
        copy->lifecycleSuspended_ = true;
        copy->SetTag(source.Tag());
        copy->SetLayer(source.Layer());
        copy->activeSelf_ = source.ActiveSelf();
        remap[&source] = copy;
        copy->activeInHierarchy_ = false;
        for (const auto& component : source.Components()) {
            Component* made = nullptr;
            if (component.get() != source.GetTransform()) {
                made = copy->AddComponent(component->NewInstance());
            } else {
                // The original's transform may be of a subclass (a UI rect).
                if (component->ClassName() != Transform::kClassName) {
                    copy->AddComponent(component->NewInstance());
                }
                made = copy->GetTransform();
            }
            made->enabled_ = component->Enabled();
            remap[component.get()] = made;
        }
        pairs.push_back({&source, copy});
        return true;
    });
    for (const CopyPair& pair : pairs) {
        if (Transform* sourceParent = pair.original->GetTransform()->Parent();
            sourceParent && pair.original != &original) {
            auto* copyParent = static_cast<GameObject*>(remap.at(sourceParent->GetGameObject()));
            pair.copy->GetTransform()->SetParent(copyParent->GetTransform(), false);
        }
    }

    // 2. Every field, through the component's own field list.
    std::vector<FieldValue> values;
    for (const CopyPair& pair : pairs) {
        const auto& sources = pair.original->Components();
        const auto& copies = pair.copy->Components();
        for (std::size_t i = 0; i < sources.size() && i < copies.size(); ++i) {
            values.clear();
            FieldRecorder recorder(values);
            sources[i]->Visit(recorder);
            FieldPlayer player(values, remap);
            copies[i]->Visit(player);
        }
    }

    // 3. Placement of the copy's root.
    GameObject* root = pairs.front().copy;
    root->GetTransform()->SetParent(parent, false);
    root->GetTransform()->SetPositionAndRotation(position, rotation);

    // 4. Awake and OnEnable, parents before children.
    for (const CopyPair& pair : pairs) {
        pair.copy->lifecycleSuspended_ = false;
    }
    root->RefreshActiveInHierarchy();
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    const Transform* source = original.GetTransform();
    // Keep the template's own placement, relative to the new parent.
    GameObject* copy = Instantiate(original, parent, Vector3(0), Quaternion(1, 0, 0, 0));
    if (copy) {
        copy->GetTransform()->SetLocalPosition(source->LocalPosition());
        copy->GetTransform()->SetLocalRotation(source->LocalRotation());
    }
    return copy;
}

}  // namespace engine
