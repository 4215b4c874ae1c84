#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace wrt_test {

// A component with one field of each kind a prefab can set.
class Probe : public engine::Component {
    WRT_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 0;
    std::string label;
    engine::Vector3 offset{0};
    engine::Color tint;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    std::shared_ptr<engine::TextAsset> notes;
    std::vector<int> steps;

    void Visit(engine::FieldVisitor& visitor) override {
        visitor.Field("count", count);
        visitor.Field("speed", speed);
        visitor.Field("label", label);
        visitor.Field("offset", offset);
        visitor.Field("tint", tint);
        visitor.Field("target", target);
        visitor.Field("anchor", anchor);
        visitor.Field("notes", notes);
        visitor.Field("steps", steps);
    }
};

}  // namespace wrt_test
