#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class FieldVisitor;

// A type-erased view of one Ref<T> field, so a visitor can read, check and assign it.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    virtual Object* Get() const = 0;
    // Assigns `object`; false (and no change) when it is not of the field's class.
    virtual bool Set(Object* object) = 0;
    // True for Ref<GameObject>, false for references to components.
    virtual bool RefersToGameObject() const = 0;
};

// A type-erased view of one std::shared_ptr<AssetClass> field.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual std::shared_ptr<Asset> Get() const = 0;
    virtual bool Set(const std::shared_ptr<Asset>& asset) = 0;
};

// A type-erased view of a std::vector field; elements are visited one by one.
class ListSlot {
public:
    virtual ~ListSlot() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;
};

// A nested plain struct that lists its own fields with `void Visit(FieldVisitor&)`.
class StructSlot {
public:
    virtual ~StructSlot() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

template <class T>
concept VisitableStruct = requires(T& value, FieldVisitor& visitor) {
    value.Visit(visitor);
};

// Walks the fields a component lists once in its Visit function. The same list serves prefab
// loading, the copy made by Instantiate and the remapping of references inside a copied tree.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vector2& value) = 0;
    virtual void Field(const char* name, Vector3& value) = 0;
    virtual void Field(const char* name, Vector4& value) = 0;
    virtual void Field(const char* name, Quaternion& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void RefField(const char* name, RefSlot& slot) = 0;
    virtual void AssetField(const char* name, AssetSlot& slot) = 0;
    virtual void ListField(const char* name, ListSlot& slot) = 0;
    virtual void StructField(const char* name, StructSlot& slot) = 0;

    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        int raw = static_cast<int>(value);
        Field(name, raw);
        value = static_cast<E>(raw);
    }

    template <class T>
    void Field(const char* name, Ref<T>& ref) {
        struct Slot final : RefSlot {
            explicit Slot(Ref<T>& r) : ref(r) {}
            Object* Get() const override { return ref.Get(); }
            bool Set(Object* object) override {
                if (!object) {
                    ref = nullptr;
                    return true;
                }
                T* typed = dynamic_cast<T*>(object);
                if (!typed) {
                    return false;
                }
                ref = typed;
                return true;
            }
            bool RefersToGameObject() const override { return std::is_same_v<T, GameObject>; }
            Ref<T>& ref;
        } slot(ref);
        RefField(name, slot);
    }

    template <class T>
    requires std::is_base_of_v<Asset, T>
    void Field(const char* name, std::shared_ptr<T>& asset) {
        struct Slot final : AssetSlot {
            explicit Slot(std::shared_ptr<T>& a) : asset(a) {}
            std::shared_ptr<Asset> Get() const override { return asset; }
            bool Set(const std::shared_ptr<Asset>& value) override {
                if (!value) {
                    asset.reset();
                    return true;
                }
                auto typed = std::dynamic_pointer_cast<T>(value);
                if (!typed) {
                    return false;
                }
                asset = std::move(typed);
                return true;
            }
            std::shared_ptr<T>& asset;
        } slot(asset);
        AssetField(name, slot);
    }

    template <class T>
    void Field(const char* name, std::vector<T>& list) {
        struct Slot final : ListSlot {
            explicit Slot(std::vector<T>& l) : list(l) {}
            std::size_t Size() const override { return list.size(); }
            void Resize(std::size_t size) override { list.resize(size); }
            void VisitElement(std::size_t index, FieldVisitor& visitor) override {
                if constexpr (std::is_same_v<T, bool>) {
                    bool value = list[index];
                    visitor.Field("", value);
                    list[index] = value;
                } else {
                    visitor.Field("", list[index]);
                }
            }
            std::vector<T>& list;
        } slot(list);
        ListField(name, slot);
    }

    template <VisitableStruct T>
    void Field(const char* name, T& value) {
        struct Slot final : StructSlot {
            explicit Slot(T& v) : value(v) {}
            void VisitFields(FieldVisitor& visitor) override { value.Visit(visitor); }
            T& value;
        } slot(value);
        StructField(name, slot);
    }
};

}  // namespace engine
