#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::testing {

// Writes every lifecycle call it receives into a shared journal, as "<object>.<hook>".
class Recorder : public Component {
    WRT_COMPONENT(Recorder)
public:
    static inline std::vector<std::string> journal;

    int updates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* hook) { journal.push_back(GetGameObject()->Name() + "." + hook); }
};

// A component with one field of each kind, for copies and remapping.
class Holder : public Component {
    WRT_COMPONENT(Holder)
public:
    int count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset{0};
    Color tint;
    std::vector<float> weights;
    Ref<GameObject> target;
    Ref<Holder> partner;

    void Visit(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("weights", weights);
        v.Field("target", target);
        v.Field("partner", partner);
    }
};

}  // namespace engine::testing
