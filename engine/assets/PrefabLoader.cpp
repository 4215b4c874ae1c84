#include "engine/assets/PrefabLoader.h"

#include <filesystem>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/detail/JsonValues.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

using nlohmann::json;

// Where a problem was found, for the one line that reports it.
struct Place {
    const std::string& prefabPath;
    std::string objectPath;

    void Report(const std::string& field, const std::string& problem) const {
        Debug::LogError("Prefab " + prefabPath + ": object \"" + objectPath + "\": field \"" +
                        field + "\": " + problem);
    }
};

// Reads one component's fields from JSON through the component's own Visit list. The first pass
// fills in values and assets; the second, once the whole tree exists, only object references.
class JsonFieldReader final : public FieldVisitor {
public:
    using FieldVisitor::Field;
    enum class Pass { Values, References };

    JsonFieldReader(Pass pass, const json& value, const Place& place, GameObject& root,
                    const AssetLookup& lookup, std::string prefix = {}, bool isElement = false)
        : pass_(pass),
          value_(value),
          place_(place),
          root_(root),
          lookup_(lookup),
          prefix_(std::move(prefix)),
          isElement_(isElement) {}

    void Field(const char* name, bool& v) override { ReadPlain(name, v); }
    void Field(const char* name, int& v) override { ReadPlain(name, v); }
    void Field(const char* name, float& v) override { ReadPlain(name, v); }
    void Field(const char* name, std::string& v) override { ReadPlain(name, v); }
    void Field(const char* name, Vector2& v) override { ReadPlain(name, v); }
    void Field(const char* name, Vector3& v) override { ReadPlain(name, v); }
    void Field(const char* name, Vector4& v) override { ReadPlain(name, v); }
    void Field(const char* name, Quaternion& v) override { ReadPlain(name, v); }
    void Field(const char* name, Color& v) override { ReadPlain(name, v); }

    void RefField(const char* name, RefSlot& slot) override {
        const json* value = Take(name);
        if (value && pass_ == Pass::References) {
            ResolveObject(name, *value, slot);
        }
    }

    void AssetField(const char* name, AssetSlot& slot) override {
        const json* value = Take(name);
        if (value && pass_ == Pass::Values) {
            ResolveAsset(name, *value, slot);
        }
    }

    void ListField(const char* name, ListSlot& slot) override {
        const json* value = Take(name);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            ReportOnce(name, "expected a list");
            return;
        }
        if (pass_ == Pass::Values) {
            slot.Resize(value->size());
        }
        for (std::size_t i = 0; i < value->size() && i < slot.Size(); ++i) {
            JsonFieldReader element(pass_, (*value)[i], place_, root_, lookup_,
                                    FieldName(name) + "[" + std::to_string(i) + "]", true);
            slot.VisitElement(i, element);
        }
    }

    void StructField(const char* name, StructSlot& slot) override {
        const json* value = Take(name);
        if (!value) {
            return;
        }
        if (!value->is_object()) {
            ReportOnce(name, "expected an object");
            return;
        }
        JsonFieldReader members(pass_, *value, place_, root_, lookup_, FieldName(name) + ".");
        slot.VisitFields(members);
        members.ReportUnknownMembers({});
    }

    // Members of the object that no field of the Visit list asked for.
    void ReportUnknownMembers(const std::set<std::string>& ignored) const {
        if (pass_ != Pass::Values || !value_.is_object()) {
            return;
        }
        for (const auto& [member, unused] : value_.items()) {
            if (!visited_.contains(member) && !ignored.contains(member)) {
                place_.Report(prefix_ + member, "unknown field");
            }
        }
    }

private:
    std::string FieldName(const char* name) const { return isElement_ ? prefix_ : prefix_ + name; }

    // The JSON for field `name`, or null when the content leaves it at its default.
    const json* Take(const char* name) {
        if (isElement_) {
            return &value_;
        }
        if (!value_.is_object()) {
            return nullptr;
        }
        visited_.insert(name);
        const auto it = value_.find(name);
        return it == value_.end() ? nullptr : &*it;
    }

    void ReportOnce(const char* name, const std::string& problem) {
        // Both passes walk the same fields; shape problems belong to the first.
        if (pass_ == Pass::Values) {
            place_.Report(FieldName(name), problem);
        }
    }

    template <class T>
    void ReadPlain(const char* name, T& out) {
        const json* value = Take(name);
        if (value && pass_ == Pass::Values && !json_values::Read(*value, out)) {
            place_.Report(FieldName(name), "value of the wrong type: " + value->dump());
        }
    }

    void ResolveObject(const char* name, const json& value, RefSlot& slot) {
        if (value.is_null()) {
            slot.Set(nullptr);
            return;
        }
        const auto path = value.is_object() ? value.find("path") : value.end();
        if (path == value.end() || !path->is_string()) {
            place_.Report(FieldName(name), "a reference needs {\"path\": .., \"class\": ..}");
            return;
        }
        const std::string objectPath = path->get<std::string>();
        Transform* target =
            objectPath.empty() ? root_.GetTransform() : root_.GetTransform()->Find(objectPath);
        if (!target) {
            place_.Report(FieldName(name), "no object at path \"" + objectPath + "\"");
            return;
        }
        const auto className = value.find("class");
        const std::string wanted =
            className != value.end() && className->is_string() ? className->get<std::string>() : "";
        Object* object = FindTarget(*target->GetGameObject(), wanted);
        if (!object) {
            place_.Report(FieldName(name), "no " + wanted + " on \"" + objectPath + "\"");
        } else if (!slot.Set(object)) {
            place_.Report(FieldName(name), "\"" + objectPath + "\" " +
                                               (wanted.empty() ? "GameObject" : wanted) +
                                               " does not fit this field");
        }
    }

    static Object* FindTarget(GameObject& object, const std::string& className) {
        if (className.empty() || className == "GameObject") {
            return &object;
        }
        for (const auto& component : object.Components()) {
            if (component->ClassName() == className) {
                return component.get();
            }
        }
        return nullptr;
    }

    void ResolveAsset(const char* name, const json& value, AssetSlot& slot) {
        if (value.is_null()) {
            slot.Set(nullptr);
            return;
        }
        const auto path = value.is_object() ? value.find("asset") : value.end();
        if (path == value.end() || !path->is_string()) {
            place_.Report(FieldName(name), "an asset reference needs {\"asset\": \"<path>\"}");
            return;
        }
        const std::string assetPath = path->get<std::string>();
        const std::shared_ptr<Asset> asset = lookup_ ? lookup_(assetPath) : nullptr;
        if (!asset) {
            place_.Report(FieldName(name), "asset " + assetPath + " not found");
        } else if (!slot.Set(asset) && !SetAsSprite(slot, asset)) {
            place_.Report(FieldName(name), "asset " + assetPath + " is not of this field's kind");
        }
    }

    // Pictures are plain PNG files: a sprite field naming one gets the whole texture as a sprite.
    static bool SetAsSprite(AssetSlot& slot, const std::shared_ptr<Asset>& asset) {
        auto texture = std::dynamic_pointer_cast<Texture2D>(asset);
        return texture && slot.Set(Sprite::FromTexture(std::move(texture)));
    }

    Pass pass_;
    const json& value_;
    const Place& place_;
    GameObject& root_;
    const AssetLookup& lookup_;
    std::string prefix_;
    bool isElement_;
    std::set<std::string> visited_;
};

// A component whose object references wait for the whole tree.
struct PendingReferences {
    Component* component;
    const json* fields;
    Place place;
};

class PrefabBuilder {
public:
    PrefabBuilder(const std::string& prefabPath, const AssetLookup& lookup)
        : prefabPath_(prefabPath), lookup_(lookup) {}

    std::shared_ptr<Prefab> Build(const json& document) {
        if (!document.is_object()) {
            Debug::LogError("Prefab " + prefabPath_ + ": the root is not a JSON object");
            return nullptr;
        }
        auto prefab = std::make_shared<Prefab>(std::filesystem::path(prefabPath_).stem().string());
        prefab->SetAssetPath(prefabPath_);
        scene_ = &prefab->Contents();
        root_ = BuildObject(document, nullptr, 0);
        prefab->SetRoot(root_);
        for (PendingReferences& pending : pending_) {
            JsonFieldReader reader(JsonFieldReader::Pass::References, *pending.fields,
                                   pending.place, *root_, lookup_,
                                   std::string(pending.component->ClassName()) + ".");
            pending.component->Visit(reader);
        }
        return prefab;
    }

private:
    GameObject* BuildObject(const json& node, Transform* parent, int depth) {
        std::string name = "GameObject";
        json_values::Read(node.value("name", json("GameObject")), name);
        GameObject* object = scene_->CreateGameObject(name);
        if (parent) {
            object->GetTransform()->SetParent(parent, false);
        }
        if (!root_) {
            root_ = object;
        }
        const Place place{prefabPath_, object->Path()};
        ReadHeader(node, *object, place);
        BuildTransform(node, *object, place);
        BuildComponents(node, *object, place);
        BuildChildren(node, *object, place, depth);
        return object;
    }

    void ReadHeader(const json& node, GameObject& object, const Place& place) {
        static const std::set<std::string> known{"name",      "tag",        "layer",   "active",
                                                 "transform", "components", "children"};
        for (const auto& [member, value] : node.items()) {
            if (!known.contains(member)) {
                place.Report(member, "unknown field");
            }
        }
        std::string name;  // already given to the object; read again only to report a bad one
        ReadMember(node, "name", name, place);
        std::string tag = object.Tag();
        if (ReadMember(node, "tag", tag, place)) {
            object.SetTag(tag);
        }
        int layer = object.Layer();
        if (ReadMember(node, "layer", layer, place)) {
            object.SetLayer(layer);
        }
        bool active = true;
        if (ReadMember(node, "active", active, place)) {
            object.SetActive(active);
        }
    }

    template <class T>
    static bool ReadMember(const json& node, const char* member, T& out, const Place& place) {
        const auto it = node.find(member);
        if (it == node.end()) {
            return false;
        }
        if (!json_values::Read(*it, out)) {
            place.Report(member, "value of the wrong type: " + it->dump());
            return false;
        }
        return true;
    }

    void BuildTransform(const json& node, GameObject& object, const Place& place) {
        const auto it = node.find("transform");
        if (it == node.end()) {
            return;
        }
        if (!it->is_object()) {
            place.Report("transform", "expected an object");
            return;
        }
        std::string className(Transform::kClassName);
        ReadMember(*it, "class", className, place);
        if (className != Transform::kClassName && !ReplaceTransform(object, className, place)) {
            return;
        }
        ReadFields(*object.GetTransform(), *it, place, {"class"});
    }

    static bool ReplaceTransform(GameObject& object, const std::string& className,
                                 const Place& place) {
        std::unique_ptr<Component> made = ComponentRegistry::Create(className);
        if (!made) {
            place.Report("transform", "unknown class " + className);
            return false;
        }
        if (!dynamic_cast<Transform*>(made.get())) {
            place.Report("transform", className + " is not a transform");
            return false;
        }
        object.AddComponent(std::move(made));
        return true;
    }

    void BuildComponents(const json& node, GameObject& object, const Place& place) {
        const auto list = node.find("components");
        if (list == node.end()) {
            return;
        }
        if (!list->is_array()) {
            place.Report("components", "expected a list");
            return;
        }
        for (const json& entry : *list) {
            BuildComponent(entry, object, place);
        }
    }

    void BuildComponent(const json& entry, GameObject& object, const Place& place) {
        std::string className;
        if (!entry.is_object() || !ReadMember(entry, "class", className, place)) {
            place.Report("components", "a component needs a \"class\"");
            return;
        }
        std::unique_ptr<Component> made = ComponentRegistry::Create(className);
        if (!made) {
            place.Report("components", "unknown class " + className);
            return;
        }
        if (dynamic_cast<Transform*>(made.get())) {
            place.Report("components", className + " belongs in \"transform\"");
            return;
        }
        bool enabled = true;
        ReadMember(entry, "enabled", enabled, place);
        Component* component = object.AddComponent(std::move(made));
        component->SetEnabled(enabled);
        static const json noFields = json::object();
        const auto fields = entry.find("fields");
        ReadFields(*component, fields == entry.end() ? noFields : *fields, place, {});
    }

    void ReadFields(Component& component, const json& fields, const Place& place,
                    const std::set<std::string>& ignored) {
        if (!fields.is_object()) {
            place.Report(std::string(component.ClassName()), "\"fields\" must be an object");
            return;
        }
        JsonFieldReader reader(JsonFieldReader::Pass::Values, fields, place, *root_, lookup_,
                               std::string(component.ClassName()) + ".");
        component.Visit(reader);
        reader.ReportUnknownMembers(ignored);
        pending_.push_back({&component, &fields, place});
    }

    void BuildChildren(const json& node, GameObject& object, const Place& place, int depth) {
        const auto list = node.find("children");
        if (list == node.end()) {
            return;
        }
        if (!list->is_array()) {
            place.Report("children", "expected a list");
            return;
        }
        if (depth + 1 > PrefabLoader::kMaxDepth) {
            place.Report("children",
                         "nested deeper than " + std::to_string(PrefabLoader::kMaxDepth));
            return;
        }
        for (const json& child : *list) {
            if (!child.is_object()) {
                place.Report("children", "a child must be an object");
                continue;
            }
            BuildObject(child, object.GetTransform(), depth + 1);
        }
    }

    const std::string& prefabPath_;
    const AssetLookup& lookup_;
    Scene* scene_ = nullptr;
    GameObject* root_ = nullptr;
    std::vector<PendingReferences> pending_;
};

}  // namespace

std::shared_ptr<Prefab> PrefabLoader::Build(const std::string& prefabPath, const json& document,
                                            const AssetLookup& lookup) {
    return PrefabBuilder(prefabPath, lookup).Build(document);
}

std::shared_ptr<Prefab> PrefabLoader::Parse(const std::string& prefabPath, std::string_view text,
                                            const AssetLookup& lookup) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        Debug::LogError("Prefab " + prefabPath + ": broken JSON");
        return nullptr;
    }
    return Build(prefabPath, document, lookup);
}

}  // namespace engine
