#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() {
    NoteHierarchyChanged();
    // Children are destroyed with their parent; only the link upwards is left to undo.
    DetachFromParent();
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        child->ForgetWorldMatrices();
    }
}

void Transform::Visit(FieldVisitor& visitor) {
    visitor.Field("localPosition", localPosition_);
    visitor.Field("localRotation", localRotation_);
    visitor.Field("localScale", localScale_);
    LocalChanged();
}

void Transform::MarkChanged(bool rescaled) {
    hasChanged_ = true;
    ++worldVersion_;
    worldScaleVersion_ += rescaled ? 1 : 0;
    worldKept_ = 0;
    OnTransformChanged();
    for (Transform* child : children_) {
        child->MarkChanged(rescaled);
    }
}

std::uint64_t Transform::NextVersion() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Transform::LocalChanged(bool rescaled) {
    localVersion_ = NextVersion();
    if (Transform* above = parent_) {
        above->childrenVersion_ = localVersion_;
        do {
            above->descendantsVersion_ = localVersion_;
            above = above->parent_;
        } while (above);
    }
    localMatrixKnown_ = false;
    MarkChanged(rescaled);
}

// A rotation keeps the lengths of the axes it turns; an uneven scale applied after it, above,
// stretches them by how they now lie.
bool Transform::TurnsRescale() const {
    for (const Transform* above = parent_; above; above = above->parent_) {
        const Vector3& scale = above->localScale_;
        if (scale.x != scale.y || scale.y != scale.z) {
            return true;
        }
    }
    return false;
}

void Transform::ForgetWorldMatrices() {
    ++worldVersion_;
    ++worldScaleVersion_;
    worldKept_ = 0;
    for (Transform* child : children_) {
        child->ForgetWorldMatrices();
    }
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    LocalChanged(false);
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = glm::normalize(rotation);
    LocalChanged(TurnsRescale());
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    LocalChanged(TurnsRescale());
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    LocalChanged();
}

const Matrix4& Transform::WorkOutLocalMatrix() const {
    localMatrix_ = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                   glm::scale(Matrix4(1.0f), localScale_);
    localMatrixKnown_ = true;
    return localMatrix_;
}

const Matrix4& Transform::WorkOutLocalToWorldMatrix() const {
    if (parent_) {
        math::MultiplyPlacementsInto(parent_->LocalToWorldMatrix(), LocalMatrix(), localToWorld_);
    } else {
        localToWorld_ = LocalMatrix();
    }
    SetWorldKnown(kLocalToWorld);
    return localToWorld_;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    if (!WorldKnown(kWorldToLocal)) {
        worldToLocal_ = glm::inverse(LocalToWorldMatrix());
        SetWorldKnown(kWorldToLocal);
    }
    return worldToLocal_;
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    if (!WorldKnown(kRotation)) {
        rotation_ = parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
        SetWorldKnown(kRotation);
    }
    return rotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation);
}

// One change rather than two: the subtree below hears of it once.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    localRotation_ =
        glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation);
    LocalChanged(TurnsRescale());
}

Vector3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(LocalToWorldMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(WorldToLocalMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return Rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 forward = target - Position();
    if (glm::length(forward) < 1e-6f) {
        return;
    }
    const Vector3 f = glm::normalize(forward);
    Vector3 up = worldUp;
    if (std::abs(glm::dot(glm::normalize(up), f)) > 0.9999f) {
        up = std::abs(f.y) < 0.9f ? math::Up() : math::Right();
    }
    const Vector3 right = glm::normalize(glm::cross(up, f));
    const Vector3 trueUp = glm::cross(f, right);
    SetRotation(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

void Transform::DetachFromParent() {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->childrenVersion_ = NextVersion();
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) {
        return;
    }
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    NoteHierarchyChanged();
    if (worldPositionStays) {
        const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3(1.0f);
        localScale_ =
            scale / glm::max(glm::abs(parentScale), Vector3(1e-9f)) * glm::sign(parentScale);
        localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    }
    LocalChanged();
    OnParentChanged();
    GetGameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->GetGameObject()->Name() == part) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    parent_->childrenVersion_ = NextVersion();
    NoteHierarchyChanged();
    OnParentChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) {
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

Transform* Transform::Root() {
    Transform* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return root;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
