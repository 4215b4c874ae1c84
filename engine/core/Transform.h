#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Placement of a game object: local position, rotation and scale relative to its parent.
// Every game object has exactly one; it carries the hierarchy (parent and ordered children).
class Transform : public Component {
    WRT_COMPONENT(Transform)
public:
    Transform() = default;
    ~Transform() override;

    void Visit(FieldVisitor& visitor) override;

    // Local placement.
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    // Both at once: the subtree below hears of one change.
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);

    // World placement.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::FromEuler(degrees)); }
    // The world scale, ignoring any shear from rotated, non-uniformly scaled parents.
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // Kept until this transform or an ancestor changes: a reference to it reads the new
    // placement after a change, so hold a copy across one.
    const Matrix4& LocalToWorldMatrix() const {
        return WorldKnown(kLocalToWorld) ? localToWorld_ : WorkOutLocalToWorldMatrix();
    }
    Matrix4 WorldToLocalMatrix() const;
    // Its placement within its parent's space (the world's without a parent): the world matrix
    // is the parent's times this one. Kept until its local placement changes.
    const Matrix4& LocalMatrix() const {
        return localMatrixKnown_ ? localMatrix_ : WorkOutLocalMatrix();
    }
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 Forward() const { return Rotation() * math::Forward(); }
    Vector3 Up() const { return Rotation() * math::Up(); }
    Vector3 Right() const { return Rotation() * math::Right(); }

    void Translate(const Vector3& delta) { SetPosition(Position() + delta); }
    // Rotates by Euler angles in degrees, about the object's own axes.
    void Rotate(const Vector3& degrees) {
        SetLocalRotation(localRotation_ * math::FromEuler(degrees));
    }
    // Turns the forward axis towards `target`, keeping `worldUp` up as far as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = math::Up());

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A descendant by relative path ("Panel/Button"), including inactive ones; null if none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform* ancestor) const;
    // Changes whenever a transform is put under another parent or in another place among its
    // siblings, or goes: while it stands still, every tree of transforms is as it was.
    static std::uint64_t HierarchyChanges() {
        return hierarchyChanges_.load(std::memory_order_relaxed);
    }

    // Set on any change of this transform or an ancestor's; cleared by whoever consumes it.
    bool HasChanged() const { return hasChanged_; }
    void SetHasChanged(bool changed) { hasChanged_ = changed; }
    // Changes whenever its local placement or its parent is set, and is never the same for two
    // transforms: who kept it knows whether to look again.
    std::uint64_t LocalVersion() const { return localVersion_; }
    // Changes whenever its place in the world may have (its own placement, an ancestor's or its
    // parent): who kept it for this transform knows whether to look again.
    std::uint64_t WorldVersion() const { return worldVersion_; }
    // Changes whenever the lengths of its axes in the world may have: its own scale or an
    // ancestor's set, another parent, or a turn of itself or an ancestor below an unevenly
    // scaled one (which stretches it along other axes). Moves, and turns under even scales,
    // leave it as it was, though they change the world version.
    std::uint64_t WorldScaleVersion() const { return worldScaleVersion_; }
    // Changes whenever the local placement or the parent of a transform below it is set (not its
    // own): who kept it knows whether anything hanging from it was moved within the tree.
    std::uint64_t DescendantsVersion() const { return descendantsVersion_; }
    // Changes whenever the local placement of one of its children is set, a child comes or
    // goes, or the children change order: while it stands still, each child sits on it where it
    // sat, so only its own placement can have moved them in the world.
    std::uint64_t ChildrenVersion() const { return childrenVersion_; }

protected:
    // Called after this transform or an ancestor moved, rotated or scaled.
    virtual void OnTransformChanged() {}
    // Called after the parent changed.
    virtual void OnParentChanged() {}

private:
    friend class GameObject;

    void MarkChanged(bool rescaled);
    // Its own position, rotation or scale changed (and with them its world placement); a
    // change that may stretch its axes or its descendants' in the world is `rescaled`.
    void LocalChanged(bool rescaled = true);
    // Whether turning it turns its axes' lengths too: an ancestor is scaled unevenly.
    bool TurnsRescale() const;
    void ForgetWorldMatrices();
    static std::uint64_t NextVersion();
    void DetachFromParent();
    static void NoteHierarchyChanged() {
        hierarchyChanges_.fetch_add(1, std::memory_order_relaxed);
    }

    static inline std::atomic<std::uint64_t> hierarchyChanges_{0};

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool hasChanged_ = true;
    std::uint64_t localVersion_ = NextVersion();
    std::uint64_t worldVersion_ = 1;
    std::uint64_t worldScaleVersion_ = 1;
    std::uint64_t descendantsVersion_ = 0;
    std::uint64_t childrenVersion_ = 0;
    // Kept from the last time they were asked for until this transform or an ancestor changes:
    // the playfield asks for every renderer's matrix each frame, and physics for its bodies'
    // matrices and rotations at every step.
    // What is kept of the world placement, one bit each, so that a change above forgets it all
    // in one store (a ring's pose reaches its thirty spheres at every physics step).
    enum WorldKept : std::uint8_t { kLocalToWorld = 1, kWorldToLocal = 2, kRotation = 4 };
    bool WorldKnown(WorldKept part) const { return (worldKept_ & part) != 0; }
    void SetWorldKnown(WorldKept part) const { worldKept_ |= part; }
    // The world matrix made anew from the local one and the parent's, and kept.
    const Matrix4& WorkOutLocalToWorldMatrix() const;
    const Matrix4& WorkOutLocalMatrix() const;
    mutable bool localMatrixKnown_ = false;
    mutable std::uint8_t worldKept_ = 0;
    mutable Quaternion rotation_{1, 0, 0, 0};
    mutable Matrix4 localMatrix_{1.0f};
    mutable Matrix4 localToWorld_{1.0f};
    mutable Matrix4 worldToLocal_{1.0f};
};

}  // namespace engine
