#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "framework/core/MouseInputer.h"
#include "tests/support/LogCapture.h"

namespace Brix_Framework::testing {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr int kTouchLayer = 3;
constexpr float kClickRange = 20;  // pixels, 0.2 world units under the test camera

// A headless frame loop with real input, physics and a main camera 10 units in front of the
// playfield: one world unit is 100 pixels and the world's origin is the screen's centre.
// Every callback of the shared MouseInputer writes a line to `journal`.
class MouseInputerTest : public ::testing::Test {
protected:
    MouseInputerTest() {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform()->SetPosition({0, 0, -10});
        camera->AddComponent<engine::Camera>();
        inputer.Init(true, kClickRange, 1 << kTouchLayer);
        Record();
    }
    ~MouseInputerTest() override {
        // Leave the shared instance as a fresh one: nothing held, entered or dragged.
        PointerUp();
        PointerOver({5, 9});
        Frame();
        Frame();
        inputer.Dispose();
        inputer.SetIsNullStart(false);
    }

    GameObject* Box(const std::string& name, Vector2 at, int layer = kTouchLayer) {
        GameObject* box = GameObject::Create(name);
        box->GetTransform()->SetPosition({at, 0});
        box->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        box->SetLayer(layer);
        return box;
    }

    // Screen fractions from the top left, as the input feed takes them.
    static Vector2 Fraction(Vector2 world) {
        const Vector2 pixels = world * 100.0f + Vector2{540, 960};
        return {pixels.x / engine::Screen::Width(), 1 - pixels.y / engine::Screen::Height()};
    }
    void PointerOver(Vector2 world) {
        const Vector2 at = Fraction(world);
        engine::InputFeed::PointerMove(at.x, at.y);
    }
    void PointerDown(Vector2 world) {
        const Vector2 at = Fraction(world);
        engine::InputFeed::PointerDown(at.x, at.y);
    }
    void PointerUp() { engine::InputFeed::PointerUp(); }

    // One frame, then the owner's polling step; returns what the step reported.
    std::vector<std::string> Frame() {
        journal.clear();
        engine.RunFrame();
        inputer.CheckInteracting();
        return journal;
    }

    void Record() {
        const auto data = [this](const char* call) {
            return [this, call](InputData& data) {
                journal.push_back(std::string(call) + " " + NameOf(data));
            };
        };
        const auto object = [this](const char* call) {
            return [this, call](GameObject* target) {
                journal.push_back(std::string(call) + " " + (target ? target->Name() : "none"));
            };
        };
        inputer.onClickObjDown = data("ObjDown");
        inputer.onClickObjStay = object("ObjStay");
        inputer.onClickObjUp = data("ObjUp");
        inputer.onClickObj = object("Obj");
        inputer.onClickNoneDown = data("NoneDown");
        inputer.onClickNoneStay = data("NoneStay");
        inputer.onClickNoneUp = data("NoneUp");
        inputer.onDragStart = data("DragStart");
        inputer.onDrag = [this](InputData& data) {
            journal.push_back("Drag " + NameOf(data));
            dragPositions.push_back(data.position);
        };
        inputer.onDragEnd = data("DragEnd");
        inputer.onEnter = object("Enter");
        inputer.onStay = object("Stay");
        inputer.onExit = object("Exit");
    }
    static std::string NameOf(const InputData& data) {
        return data.target ? data.target->GetGameObject()->Name() : "none";
    }

    testsupport::LogCapture log;
    engine::Engine engine{{.simulatedClock = true}};
    std::unique_ptr<engine::PlatformSystem> platform =
        engine::PlatformSystem::Create(engine, engine::PlatformOptions::Headless());
    engine::PhysicsWorld physics{engine};
    MouseInputer& inputer = MouseInputer::Instance();
    std::vector<std::string> journal;
    std::vector<Vector3> dragPositions;
};

using Lines = std::vector<std::string>;

TEST_F(MouseInputerTest, MovingStraightFromOneObjectToAnotherStaysBeforeItExitsAndEntersLater) {
    Box("A", {-2, 0});
    Box("B", {-1, 0});
    PointerOver({-2, 0});
    EXPECT_EQ(Frame(), (Lines{"Enter A", "Stay A"}));
    EXPECT_EQ(Frame(), (Lines{"Stay A"}));
    PointerOver({-1, 0});
    EXPECT_EQ(Frame(), (Lines{"Stay B", "Exit A"}));
    EXPECT_EQ(Frame(), (Lines{"Enter B", "Stay B"}));
    PointerOver({3, 3});
    EXPECT_EQ(Frame(), (Lines{"Exit B"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(MouseInputerTest, APressReleasedWithinTheClickRangeIsAClickOnTheObject) {
    Box("A", {0, 0});
    PointerDown({0, 0});
    EXPECT_EQ(Frame(), (Lines{"ObjDown A", "Enter A", "Stay A", "Obj A", "ObjStay A"}));
    PointerOver({0.1f, 0});  // 10 pixels: still a click
    EXPECT_EQ(Frame(), (Lines{"Stay A", "Obj A", "ObjStay A"}));
    PointerUp();
    EXPECT_EQ(Frame(), (Lines{"Stay A", "ObjUp A"}));
}

TEST_F(MouseInputerTest, DraggingAnObjectOffIntoEmptySpaceReportsTheDragFromBothSteps) {
    Box("A", {2, 0});
    PointerDown({1.7f, 0.2f});  // off the box's centre: the grab point is kept
    Frame();
    PointerOver({2.3f, 0.2f});  // 60 pixels from the press
    EXPECT_EQ(Frame(), (Lines{"Stay A", "Obj A", "DragStart A", "Drag A"}));
    PointerOver({4, -3});
    EXPECT_EQ(Frame(), (Lines{"Exit A", "Drag none", "Drag A"}));
    EXPECT_EQ(Frame(), (Lines{"Drag none", "Drag A"})) << "the drag starts once per press";
    ASSERT_FALSE(dragPositions.empty());
    const Vector3 last = dragPositions.back();
    EXPECT_NEAR(last.x, 4.3f, 1e-3f);
    EXPECT_NEAR(last.y, -3.2f, 1e-3f);
    EXPECT_NEAR(last.z, 0, 1e-3f);
    PointerUp();
    EXPECT_EQ(Frame(), (Lines{"DragEnd none"})) << "the empty-space step clears the pressed object";
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(MouseInputerTest, PressesOnEmptySpaceAreClicksOrDragsOfNothing) {
    Box("A", {2, 0});
    PointerDown({-2, 0});
    EXPECT_EQ(Frame(), (Lines{"NoneDown none", "NoneStay none"}));
    PointerUp();
    EXPECT_EQ(Frame(), (Lines{"NoneUp none"}));

    PointerDown({-2, 0});
    Frame();
    PointerOver({-2, 1});
    EXPECT_EQ(Frame(), (Lines{"DragStart none", "Drag none"}));
    PointerOver({2, 0});  // over an object while dragging nothing: only enter and stay
    EXPECT_EQ(Frame(), (Lines{"Enter A", "Stay A"}));
    PointerOver({-2, 0});
    PointerUp();
    EXPECT_EQ(Frame(), (Lines{"Exit A", "DragEnd none"}));
}

TEST_F(MouseInputerTest, WithNullStartAReleaseOverEmptySpaceIsReportedTwice) {
    inputer.SetIsNullStart(true);
    PointerDown({-2, 0});
    EXPECT_EQ(Frame(), (Lines{"NoneDown none", "NoneStay none"}));
    PointerUp();
    EXPECT_EQ(Frame(), (Lines{"NoneUp none", "ObjUp none"}));
}

TEST_F(MouseInputerTest, APressOnAPartOfACompoundBodyPressesTheBody) {
    GameObject* ring = GameObject::Create("Ring");
    ring->SetLayer(kTouchLayer);
    ring->GetTransform()->SetPosition({1, 1, 0});
    for (const Vector3 offset : {Vector3{-0.8f, 0, 0}, Vector3{0.8f, 0, 0}}) {
        GameObject* part = GameObject::Create("part");
        part->SetLayer(kTouchLayer);
        part->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        part->GetTransform()->SetParent(ring->GetTransform(), false);
        part->GetTransform()->SetLocalPosition(offset);
    }
    ring->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    PointerDown({1.8f, 1});
    EXPECT_EQ(Frame(),
              (Lines{"ObjDown Ring", "Enter Ring", "Stay Ring", "Obj Ring", "ObjStay Ring"}));
    PointerOver({1, 1});  // the hole: nothing there
    const Lines overTheHole = Frame();
    EXPECT_EQ(overTheHole.front(), "Exit Ring");
    EXPECT_EQ(overTheHole.back(), "Drag Ring");
}

TEST_F(MouseInputerTest, OnlyLayersOfTheMaskAreSeen) {
    Box("hidden", {0, 0}, kTouchLayer + 1);
    PointerOver({0, 0});
    EXPECT_EQ(Frame(), Lines{});
    inputer.LayerMask = 0;
    Box("A", {0, 0.2f});
    PointerDown({0, 0});
    EXPECT_EQ(Frame(), (Lines{"NoneDown none", "NoneStay none"}));
    inputer.LayerMask = 1 << (kTouchLayer + 1);
    PointerUp();
    EXPECT_EQ(Frame(), (Lines{"Enter hidden", "Stay hidden"}));
}

TEST_F(MouseInputerTest, ClosedOrDisposedItReportsNothing) {
    Box("A", {0, 0});
    inputer.CloseInput();
    PointerDown({0, 0});
    EXPECT_EQ(Frame(), Lines{});
    inputer.OpenInput();
    EXPECT_EQ(Frame(), (Lines{"Enter A", "Stay A"})) << "the press came while it was closed";

    inputer.Dispose();
    EXPECT_FALSE(inputer.IsOpenInput);
    EXPECT_FALSE(inputer.onStay);
    inputer.OpenInput();
    PointerUp();
    EXPECT_EQ(Frame(), Lines{}) << "every callback was dropped";
}

TEST_F(MouseInputerTest, WithoutACameraTheStepWaitsAndSaysSoOnce) {
    Box("A", {0, 0});
    engine::Destroy(engine::Camera::Main()->GetGameObject());
    inputer.Dispose();
    Record();
    inputer.OpenInput();
    PointerOver({0, 0});
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(log.Warnings(), (Lines{"MouseInputer: no main camera; pointer input waits for one"}));
}

}  // namespace
}  // namespace Brix_Framework::testing
