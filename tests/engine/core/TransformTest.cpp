#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine{{.simulatedClock = true}};
    Transform* parent = GameObject::Create("Parent")->GetTransform();
    Transform* child = GameObject::Create("Child")->GetTransform();
};

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 2});
    child->SetParent(parent, false);
    child->SetLocalPosition({1, 0, 0});

    ExpectNear(child->Position(), {1, 4, 0});
    ExpectNear(child->EulerAngles(), {0, 0, 90});
    ExpectNear(child->LossyScale(), {2, 2, 2});
    ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});
}

// Drawn placements are compared bit for bit between frames and runs: the kept world matrix is
// exactly the product of the local placements, as glm multiplies them.
TEST_F(TransformTest, WorldMatrixIsExactlyTheProductOfTheLocalPlacements) {
    Transform* grandchild = GameObject::Create("Grandchild")->GetTransform();
    child->SetParent(parent, false);
    grandchild->SetParent(child, false);
    parent->SetLocalPosition({1.5f, -2.25f, 0.1f});
    parent->SetLocalEulerAngles({10, 20, 33});
    parent->SetLocalScale({1.1f, 0.7f, 1.3f});
    child->SetLocalPositionAndRotation({0.3f, 0.9f, -0.4f}, math::FromEuler({0, 0, 71}));
    grandchild->SetLocalPosition({-0.6f, 0.2f, 0.05f});
    grandchild->SetLocalEulerAngles({45, 5, 0});
    grandchild->SetLocalScale({0.25f, 0.25f, 0.25f});
    const auto local = [](const Transform* t) {
        return glm::translate(Matrix4(1.0f), t->LocalPosition()) *
               glm::mat4_cast(t->LocalRotation()) * glm::scale(Matrix4(1.0f), t->LocalScale());
    };
    EXPECT_EQ(grandchild->LocalToWorldMatrix(), local(parent) * local(child) * local(grandchild));
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOnlyWhenAsked) {
    parent->SetLocalPosition({5, 0, 0});
    child->SetLocalPosition({1, 1, 0});

    child->SetParent(parent, true);
    ExpectNear(child->Position(), {1, 1, 0});
    ExpectNear(child->LocalPosition(), {-4, 1, 0});

    child->SetParent(nullptr, true);
    child->SetParent(parent, false);
    ExpectNear(child->LocalPosition(), {1, 1, 0});
    ExpectNear(child->Position(), {6, 1, 0});
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnDescendant) {
    child->SetParent(parent);
    parent->SetParent(child);
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_EQ(child->Parent(), parent);
}

TEST_F(TransformTest, SettingWorldPositionUnderARotatedParent) {
    parent->SetLocalEulerAngles({0, 0, 45});
    child->SetParent(parent, false);
    child->SetPosition({3, -2, 0});
    ExpectNear(child->Position(), {3, -2, 0});
}

// The world version follows every change of the world placement; the world scale version those
// that may change the lengths of the axes (what is drawn from them, how large an object shows,
// is worked out again only when it moves).
TEST_F(TransformTest, WorldVersionsMoveWithEveryChangeTheyFollowAndOnlyThen) {
    Transform* grandchild = GameObject::Create("Grandchild")->GetTransform();
    child->SetParent(parent);
    grandchild->SetParent(child);
    Transform* other = GameObject::Create("Other")->GetTransform();
    struct Case {
        const char* change;
        bool moves;
        bool rescales;
        std::function<void()> apply;
    };
    const std::vector<Case> cases{
        {"own position", true, false,
         [&] {
             grandchild->SetLocalPosition({1, 0, 0});
         }},
        {"own rotation", true, false,
         [&] {
             grandchild->SetLocalEulerAngles({0, 0, 30});
         }},
        {"own position and rotation at once", true, false,
         [&] {
             grandchild->SetLocalPositionAndRotation({2, 0, 0}, math::FromEuler({0, 0, 60}));
         }},
        {"own scale", true, true,
         [&] {
             grandchild->SetLocalScale({2, 2, 2});
         }},
        {"grandparent's position", true, false,
         [&] {
             parent->SetPosition({0, 3, 0});
         }},
        {"parent's rotation", true, false,
         [&] {
             child->SetLocalEulerAngles({0, 0, 45});
         }},
        {"grandparent's scale", true, true,
         [&] {
             parent->SetLocalScale({3, 3, 3});
         }},
        {"parent's pose under even scales", true, false,
         [&] {
             child->SetPositionAndRotation({1, 0, 0}, math::FromEuler({0, 40, 0}));
         }},
        {"grandparent's scale made uneven", true, true,
         [&] {
             parent->SetLocalScale({1, 2, 3});
         }},
        {"own rotation under an uneven grandparent", true, true,
         [&] {
             grandchild->SetLocalEulerAngles({0, 0, 60});
         }},
        {"parent's rotation under an uneven grandparent", true, true,
         [&] {
             child->SetRotation(math::FromEuler({30, 0, 0}));
         }},
        {"parent's local pose under an uneven grandparent", true, true,
         [&] {
             child->SetLocalPositionAndRotation({0, 1, 0}, math::FromEuler({0, 0, 15}));
         }},
        {"uneven grandparent's own rotation", true, false,
         [&] {
             parent->SetLocalEulerAngles({0, 0, 45});
         }},
        {"a new parent", true, true, [&] { grandchild->SetParent(other); }},
        {"its old parent's position", false, false,
         [&] {
             child->SetLocalPosition({7, 0, 0});
         }},
        {"its placement read", false, false, [&] { (void)grandchild->LocalToWorldMatrix(); }},
        {"own rotation under its new, even parent", true, false,
         [&] {
             grandchild->SetLocalEulerAngles({0, 0, 20});
         }},
        {"new parent's scale made uneven", true, true,
         [&] {
             other->SetLocalScale({1, 2, 1});
         }},
        {"own rotation under the uneven new parent", true, true,
         [&] {
             grandchild->SetLocalEulerAngles({0, 0, 40});
         }},
        {"new parent's scale made even again", true, true,
         [&] {
             other->SetLocalScale({2, 2, 2});
         }},
        {"own rotation under even scales again", true, false,
         [&] {
             grandchild->SetLocalEulerAngles({0, 0, 50});
         }},
    };
    for (const Case& c : cases) {
        const std::uint64_t world = grandchild->WorldVersion();
        const std::uint64_t scale = grandchild->WorldScaleVersion();
        c.apply();
        EXPECT_EQ(grandchild->WorldVersion() != world, c.moves) << c.change;
        EXPECT_EQ(grandchild->WorldScaleVersion() != scale, c.rescales) << c.change;
    }
}

// The world rotation is kept between reads: each change above a transform must reach it.
TEST_F(TransformTest, AKeptWorldRotationFollowsEveryChangeAboveIt) {
    Transform* grandchild = GameObject::Create("Grandchild")->GetTransform();
    Transform* other = GameObject::Create("Other")->GetTransform();
    child->SetParent(parent);
    grandchild->SetParent(child);
    grandchild->SetLocalEulerAngles({10, 0, 0});
    other->SetLocalEulerAngles({0, 60, 0});
    const auto composed = [&] {
        Quaternion rotation = grandchild->LocalRotation();
        for (const Transform* t = grandchild->Parent(); t; t = t->Parent()) {
            rotation = t->LocalRotation() * rotation;
        }
        return rotation;
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Case> cases{
        {"grandparent's rotation",
         [&] {
             parent->SetLocalEulerAngles({0, 0, 45});
         }},
        {"parent's rotation",
         [&] {
             child->SetRotation(math::FromEuler({0, 30, 0}));
         }},
        {"parent's pose",
         [&] {
             child->SetPositionAndRotation({1, 0, 0}, {0, 0, 0, 1});
         }},
        {"own rotation",
         [&] {
             grandchild->SetLocalEulerAngles({0, 0, 20});
         }},
        {"parent's local pose",
         [&] {
             child->SetLocalPositionAndRotation({0, 1, 0}, math::FromEuler({15, 0, 0}));
         }},
        {"a new parent", [&] { grandchild->SetParent(other, false); }},
    };
    for (const Case& c : cases) {
        (void)grandchild->Rotation();
        c.apply();
        const Quaternion expected = composed();
        EXPECT_NEAR(std::abs(glm::dot(grandchild->Rotation(), expected)), 1.0f, 1e-5f) << c.change;
    }
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform* second = GameObject::Create("Second")->GetTransform();
    child->SetParent(parent);
    second->SetParent(parent);
    second->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), second);
    EXPECT_EQ(child->GetSiblingIndex(), 1);
}

// Whoever kept a parent's children version may take each child to sit on it where it sat.
TEST_F(TransformTest, ChildrenVersionMovesWithEveryChangeOfTheChildrenOnTheirParent) {
    Transform* second = GameObject::Create("Second")->GetTransform();
    Transform* grandchild = GameObject::Create("Grandchild")->GetTransform();
    Transform* other = GameObject::Create("Other")->GetTransform();
    child->SetParent(parent);
    second->SetParent(parent);
    grandchild->SetParent(child);
    struct Case {
        const char* change;
        bool moves;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"a child's local position", true,
         [&] {
             child->SetLocalPosition({1, 0, 0});
         }},
        {"a child's local rotation", true,
         [&] {
             child->SetLocalEulerAngles({0, 30, 0});
         }},
        {"a child's local scale", true,
         [&] {
             child->SetLocalScale({2, 2, 2});
         }},
        {"a child's world pose", true,
         [&] {
             second->SetPositionAndRotation({0, 3, 0}, math::FromEuler({10, 0, 0}));
         }},
        {"its own position", false,
         [&] {
             parent->SetPosition({5, 0, 0});
         }},
        {"its own rotation", false,
         [&] {
             parent->SetLocalEulerAngles({0, 0, 45});
         }},
        {"a grandchild's position", false,
         [&] {
             grandchild->SetLocalPosition({0, 1, 0});
         }},
        {"a child's placement read", false, [&] { (void)child->LocalToWorldMatrix(); }},
        {"the children's order", true, [&] { second->SetAsFirstSibling(); }},
        {"a child gone to another parent", true, [&] { second->SetParent(other); }},
        {"a child come from another parent", true, [&] { second->SetParent(parent, false); }},
        {"a child gone to the root", true, [&] { second->SetParent(nullptr); }},
        {"another parent's child", false, [&] { grandchild->SetParent(other); }},
    };
    for (const Case& c : cases) {
        const std::uint64_t children = parent->ChildrenVersion();
        c.apply();
        EXPECT_EQ(parent->ChildrenVersion() != children, c.moves) << c.change;
    }
}

struct EulerCase {
    Vector3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, QuaternionAndEulerAnglesAgree) {
    const Vector3 degrees = GetParam().degrees;
    const Quaternion rotation = math::FromEuler(degrees);
    const Quaternion again = math::FromEuler(math::ToEuler(rotation));
    EXPECT_NEAR(std::abs(glm::dot(rotation, again)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 0, 30}},
                                           EulerCase{{10, 20, 30}}, EulerCase{{-45, 170, 5}},
                                           EulerCase{{90, 0, 0}}, EulerCase{{0, 270, 359}}));

TEST(EulerAnglesTest, ZRotationTurnsXTowardsY) {
    const Vector3 turned = math::FromEuler({0, 0, 90}) * math::Right();
    ExpectNear(turned, {0, 1, 0});
    ExpectNear(math::ToEuler(math::FromEuler({0, 0, -30})), {0, 0, 330}, 1e-3f);
}

}  // namespace
}  // namespace engine
