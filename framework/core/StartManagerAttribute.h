#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Brix_Framework {

// The managers that the entry creates on "MonoSingletonRoot" when the first scene starts. The
// creation order is the order of declaration, so the program declares them in one place:
//   StartManagerAttribute::Declare<GameConfig, AssetBundlesManager, AudioManager, UIManager>();
class StartManagerAttribute {
public:
    struct Entry {
        std::string_view className;
        // Adds a new component of the class to `root`; its Awake (and Init) run before it returns.
        engine::Component* (*addTo)(engine::GameObject& root);
    };

    // Appends the classes in the order given; a class declared before keeps its first place.
    template <class... Managers>
    static void Declare() {
        (DeclareOne(Managers::kClassName, &AddTo<Managers>), ...);
    }

    static const std::vector<Entry>& Entries() { return entries; }

private:
    template <class Manager>
    static engine::Component* AddTo(engine::GameObject& root) {
        return root.AddComponent<Manager>();
    }

    static void DeclareOne(std::string_view className,
                           engine::Component* (*addTo)(engine::GameObject&)) {
        for (const Entry& entry : entries) {
            if (entry.addTo == addTo) {
                return;
            }
        }
        entries.push_back({className, addTo});
    }

    static inline std::vector<Entry> entries;
};

}  // namespace Brix_Framework
