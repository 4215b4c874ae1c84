#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

enum class FishMoveType { Static = 0, Horizontal = 1, Vertical = 2 };

// One fish of the background: it starts off screen at a random height (or position along the
// floor), swims a wobbly path across or up the tank at a speed that drifts from trip to trip, and
// goes back to the object pool at the end of the path.
class Fish : public engine::Component {
    WRT_COMPONENT(Fish)
public:
    float moveSpeed = 1;
    FishMoveType moveType = FishMoveType::Horizontal;
    // The picture's nose direction, so a horizontal fish can be turned to face where it swims.
    engine::Vector3 forward{0, 0, 1};
    bool isLeft = false;
    engine::Vector2 startPos{0, 0};
    float start_pos_left = -12;
    float start_pos_right = 12;
    float start_pos_down = -6;
    float y_pos_range = 4;
    float x_pos_range = 6;

    void Visit(engine::FieldVisitor& visitor) override;

    // Places, sizes and launches the fish.
    void InitFish();
    // The points the fish swims through after its start, for its move type.
    std::vector<engine::Vector3> GetPath();

private:
    void PickStart();
    std::vector<engine::Vector3> HorizontalPath();
    std::vector<engine::Vector3> VerticalPath();
    void SwimAlong(std::vector<engine::Vector3> path);
};
