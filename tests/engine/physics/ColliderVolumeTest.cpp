// Whether two boxes overlap, decided on their exact volumes: each family of separating axes (the
// first box's faces, the second's, and the edge pairs) has a case that only it separates.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Math.h"
#include "engine/physics/ColliderVolume.h"

namespace engine::testing {
namespace {

struct BoxPair {
    const char* name;
    Vector3 firstAngles;  // Euler angles in degrees
    Vector3 secondCentre;
    Vector3 secondAngles;
    bool overlap;
};

ColliderVolume UnitBox(const Vector3& centre, const Vector3& angles) {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.halfExtents = {0.5f, 0.5f, 0.5f};
    return ColliderVolume::Of(shape, centre, math::FromEuler(angles));
}

class BoxOverlapTest : public ::testing::TestWithParam<BoxPair> {};

TEST_P(BoxOverlapTest, OverlapOnlyWhereTheirVolumesMeet) {
    const BoxPair& pair = GetParam();
    const ColliderVolume first = UnitBox({0, 0, 0}, pair.firstAngles);
    const ColliderVolume second = UnitBox(pair.secondCentre, pair.secondAngles);
    EXPECT_EQ(Overlaps(first, second), pair.overlap);
    EXPECT_EQ(Overlaps(second, first), pair.overlap);
}

// A unit cube turned by (0, 45, 45) reaches 0.854 along x: a cube beside it meets it up to 1.354
// away. Each turned pair that is apart is so along one axis only, the one its name gives.
const BoxPair kPairs[] = {
    {"SideBySideApart", {0, 0, 0}, {1.01f, 0, 0}, {0, 0, 0}, false},
    {"SideBySideTouching", {0, 0, 0}, {0.99f, 0, 0}, {0, 0, 0}, true},
    // The second's corner points at the first's face: only the first's face axis separates.
    {"CornerShortOfAFace", {0, 0, 0}, {1.4f, 0, 0}, {0, 45, 45}, false},
    {"CornerIntoAFace", {0, 0, 0}, {1.3f, 0, 0}, {0, 45, 45}, true},
    // The same seen the other way round: only the second's face axis separates.
    {"FaceShortOfACorner", {0, 45, 45}, {1.4f, 0, 0}, {0, 0, 0}, false},
    {"FaceIntoACorner", {0, 45, 45}, {1.3f, 0, 0}, {0, 0, 0}, true},
    // Two edges crossed at right angles, one above the other: neither box's faces separate
    // them, the cross product of the two edges does.
    {"CrossedEdgesApart", {0, 0, 45}, {0, 1.45f, 0}, {45, 0, 0}, false},
    {"CrossedEdgesTouching", {0, 0, 45}, {0, 1.38f, 0}, {45, 0, 0}, true},
    {"OneInsideTheOther", {10, 20, 30}, {0.1f, 0.1f, 0.1f}, {40, 50, 60}, true},
};

INSTANTIATE_TEST_SUITE_P(Pairs, BoxOverlapTest, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
