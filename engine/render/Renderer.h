#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/detail/PlayfieldSlot.h"

namespace engine {

// Base of everything that draws in the playfield. The material is shared with every renderer
// that uses it until GetMaterial() is first called: from then on this renderer draws with its
// own copy, so a colour change shows on this object only.
class Renderer : public Component {
public:
    void Visit(FieldVisitor& visitor) override;

    const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
    // Also drops this renderer's own copy, if it had one.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of the material, made at the first call; null without a material.
    Material* GetMaterial();
    // Adopts `material` as this renderer's own (no copy is made).
    void SetMaterial(std::shared_ptr<Material> material);
    bool HasOwnMaterial() const { return sharedMaterial_ && sharedMaterial_ == ownMaterial_; }

    // Among transparent things, higher orders draw later (in front).
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // What the render system keeps of this renderer between frames; its own business.
    PlayfieldSlot& Slot() const { return slot_; }

    // Changes whenever a renderer of a live scene is shown or hidden: enabled or disabled, its
    // object activated or deactivated, or destroyed. While it stands still, every renderer
    // drawn last frame is still shown and no other one is.
    static std::uint64_t ShownChanges() { return shownChanges_.load(std::memory_order_relaxed); }

protected:
    // Final, so that no kind of renderer can leave the count behind.
    void OnEnable() final { NoteShownChanged(); }
    void OnDisable() final { NoteShownChanged(); }

private:
    static void NoteShownChanged() { shownChanges_.fetch_add(1, std::memory_order_relaxed); }

    static inline std::atomic<std::uint64_t> shownChanges_{0};

    std::shared_ptr<Material> sharedMaterial_;
    // Set only by GetMaterial/SetMaterial; a copy made by Instantiate starts without one, so its
    // first GetMaterial copies again instead of writing into the original's material.
    std::shared_ptr<Material> ownMaterial_;
    int sortingOrder_ = 0;
    mutable PlayfieldSlot slot_;
};

}  // namespace engine
