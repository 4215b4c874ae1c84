// The scene's passes skip components whose class keeps Component's empty hooks; these cases are
// the ways a hook that is overridden could still be taken for an empty one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine::testing {
namespace {

std::vector<std::string> calls;

void Note(const Component& component, const char* hook) {
    calls.push_back(component.GetGameObject()->Name() + "." + hook);
}

// Overrides every per-frame hook.
class Busy : public Component {
    WRT_COMPONENT(Busy)
protected:
    void Start() override { Note(*this, "Start"); }
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    void Update() override { Note(*this, "Update"); }
    void LateUpdate() override { Note(*this, "LateUpdate"); }
    void OnApplicationPause(bool) override { Note(*this, "Pause"); }
};

// Overrides nothing.
class Idle : public Component {
    WRT_COMPONENT(Idle)
};

// The hook comes from a base between the class and Component.
class UpdatingBase : public Component {
protected:
    void Update() override { Note(*this, "Update"); }
};
class InheritsUpdate : public UpdatingBase {
    WRT_COMPONENT(InheritsUpdate)
};

// A subclass that does not declare itself: it reports its base's class, but its own hook runs.
class Undeclared : public Idle {
protected:
    void LateUpdate() override { Note(*this, "LateUpdate"); }
};

// Only an update hook, no Start of its own: it still has to be started before it updates.
class UpdateOnly : public Component {
    WRT_COMPONENT(UpdateOnly)
protected:
    void Update() override { Note(*this, "Update"); }
};

// On its start, gives an object later in the scene a component with hooks of its own.
class Recruiter : public Component {
    WRT_COMPONENT(Recruiter)
public:
    GameObject* recruit = nullptr;

protected:
    void Start() override { recruit->AddComponent<Busy>(); }
};

// Does what it is given in its update.
class Actor : public Component {
    WRT_COMPONENT(Actor)
public:
    std::function<void(Actor&)> act;

protected:
    void Update() override {
        Note(*this, "Act");
        act(*this);
    }
};

TEST(HookSkippingTest, OverriddenHooksAreWorkedOutPerClass) {
    EXPECT_EQ(Idle().OverriddenHooks(), 0);
    EXPECT_EQ(Busy().OverriddenHooks(), kAllHooks);
    EXPECT_EQ(InheritsUpdate().OverriddenHooks(), kHookUpdate);
    EXPECT_EQ(UpdateOnly().OverriddenHooks(), kHookUpdate);
    EXPECT_EQ(Undeclared().OverriddenHooks(), kAllHooks);
}

TEST(HookSkippingTest, EveryOverriddenHookRunsInCreationOrderAmongSkippedOnes) {
    Engine engine({.simulatedClock = true, .frameStep = 0.02});
    GameObject::Create("Quiet")->AddComponent<Idle>();
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Idle>();
    a->AddComponent<InheritsUpdate>();
    GameObject::Create("B")->AddComponent<Undeclared>();
    GameObject::Create("C")->AddComponent<UpdateOnly>();
    GameObject::Create("D")->AddComponent<Busy>();
    calls.clear();

    engine.RunFrame();

    EXPECT_EQ(calls, (std::vector<std::string>{"D.Start", "D.FixedUpdate", "A.Update", "C.Update",
                                               "D.Update", "B.LateUpdate", "D.LateUpdate"}));
}

TEST(HookSkippingTest, AnObjectWithoutHooksIsUpdatedOnceAComponentWithOneJoins) {
    Engine engine({.simulatedClock = true});
    GameObject* object = GameObject::Create("Late");
    object->AddComponent<Idle>();
    engine.RunFrame();
    calls.clear();

    object->AddComponent<UpdateOnly>();
    engine.RunFrame();

    EXPECT_EQ(calls, (std::vector<std::string>{"Late.Update"}));
}

TEST(HookSkippingTest, AComponentWithHooksGivenDuringAPassToAnObjectFurtherOnRunsInThatPass) {
    Engine engine({.simulatedClock = true, .frameStep = 0.02});
    GameObject* recruiter = GameObject::Create("Recruiter");
    GameObject::Create("Quiet")->AddComponent<Idle>();
    GameObject* recruit = GameObject::Create("Recruit");
    recruiter->AddComponent<Recruiter>()->recruit = recruit;
    calls.clear();

    engine.RunFrame();

    // Started in the pass that started the recruiter, so it has its fixed step this frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"Recruit.Start", "Recruit.FixedUpdate",
                                               "Recruit.Update", "Recruit.LateUpdate"}));
}

TEST(HookSkippingTest, TheOtherComponentsKeepTheirHooksWhenOneIsDestroyed) {
    Engine engine({.simulatedClock = true});
    GameObject* object = GameObject::Create("Pair");
    Component* busy = object->AddComponent<Busy>();
    object->AddComponent<UpdateOnly>();
    engine.RunFrame();

    Destroy(busy);
    engine.RunFrame();
    calls.clear();
    engine.RunFrame();

    EXPECT_EQ(calls, (std::vector<std::string>{"Pair.Update"}));
}

// What an update does to its own object or the next one decides who else is updated in the
// same pass: an object is looked at as the pass comes to it, and one deactivated stops there.
TEST(HookSkippingTest, WhatAnUpdateChangesDecidesWhoElseIsUpdatedInThatPass) {
    struct Case {
        const char* what;
        std::function<void(Actor&, GameObject& next)> act;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"destroys its own object",
         [](Actor& a, GameObject&) { Destroy(a.GetGameObject()); },
         {"First.Act", "First.Update", "Next.Update"}},
        {"deactivates its own object",
         [](Actor& a, GameObject&) { a.GetGameObject()->SetActive(false); },
         {"First.Act", "Next.Update"}},
        {"deactivates the next object",
         [](Actor&, GameObject& next) { next.SetActive(false); },
         {"First.Act", "First.Update"}},
        {"destroys the next object",
         [](Actor&, GameObject& next) { Destroy(&next); },
         {"First.Act", "First.Update"}},
        {"gives its own object another component",
         [](Actor& a, GameObject&) { a.GetGameObject()->AddComponent<Busy>(); },
         {"First.Act", "First.Update", "Next.Update"}},
        {"gives the next object another component",
         [](Actor&, GameObject& next) { next.AddComponent<UpdateOnly>(); },
         {"First.Act", "First.Update", "Next.Update"}},
        {"makes a new object",
         [](Actor&, GameObject&) { GameObject::Create("New")->AddComponent<Busy>(); },
         {"First.Act", "First.Update", "Next.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine({.simulatedClock = true});
        GameObject* first = GameObject::Create("First");
        GameObject* next = GameObject::Create("Next");
        auto* actor = first->AddComponent<Actor>();
        first->AddComponent<UpdateOnly>();
        next->AddComponent<UpdateOnly>();
        bool armed = false;
        actor->act = [&](Actor& a) {
            if (armed) {
                armed = false;
                c.act(a, *next);
            }
        };
        engine.RunFrame();
        calls.clear();
        armed = true;

        engine.RunFrame();

        EXPECT_EQ(calls, c.calls);
    }
}

TEST(HookSkippingTest, PauseReachesOnlyThoseWhoListen) {
    Engine engine({.simulatedClock = true});
    GameObject::Create("Idle")->AddComponent<Idle>();
    GameObject::Create("Busy")->AddComponent<Busy>();
    engine.RunFrame();
    calls.clear();

    engine.SetApplicationPaused(true);
    engine.RunFrame();

    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Busy.Pause");
}

}  // namespace
}  // namespace engine::testing
