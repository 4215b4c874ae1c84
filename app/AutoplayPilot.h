#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

// What the player sees of the playfield in one frame.
struct RingView {
    engine::Vector2 position{0, 0};
    engine::Vector2 velocity{0, 0};
    // How far the ring's plane leans from lying flat, 0 (flat) to 1 (on its edge).
    float lean = 0;
    bool settled = false;
};

struct ColumnView {
    float x = 0;
    // The plate the rings come to rest on, and the post's top.
    float baseY = 0;
    float topY = 0;
};

struct FieldView {
    std::vector<RingView> rings;
    std::vector<ColumnView> columns;
    float ringOuterRadius = 1;
    float ringInnerRadius = 0.5f;
    // The pull at full tilt (tilt strength times the game's steering factor), and the
    // water's lift.
    float steerAcceleration = 0.8f;
    float lift = 0.1f;
    float time = 0;
};

enum class Jet { None, Left, Right };

struct PilotCommand {
    engine::Vector2 tilt{0, -1};
    Jet jet = Jet::None;
};

// The autoplayer's hands: from what it sees, the tilt to hold and the jet to press this frame.
// Every free ring feels the same tilt, so it works on one ring at a time: lifts it over the post
// that has the most room, lines it up and lowers it until the post threads it. Once a ring sits,
// the tilt never lifts for long (a sitting ring would float off its post); the jets, which push
// sitting rings only half as hard, do the lifting then. A ring that stops moving short of its
// goal (caught on a post's top, pressed into a corner) is shaken loose with a jet, and after a
// few tries left alone for a while in favour of another one.
class AutoplayPilot {
public:
    PilotCommand Decide(const FieldView& view);

private:
    struct Goal {
        std::size_t ring = 0;
        std::size_t column = 0;
        float since = 0;
    };

    bool KeepGoal(const FieldView& view) const;
    std::optional<Goal> ChooseGoal(const FieldView& view) const;
    int RoomOn(const FieldView& view, std::size_t column) const;
    bool Resting(std::size_t ring, float now) const;
    // Notes whether the goal ring still gets anywhere; true when it has stopped short.
    bool Stuck(const FieldView& view);
    PilotCommand ShakeLoose(const FieldView& view);
    void UpdateDropping(const FieldView& view, const Goal& goal);
    engine::Vector2 Steer(const FieldView& view, const Goal& goal, bool anySettled) const;
    Jet JetFor(const FieldView& view, const Goal& goal, bool anySettled);
    static engine::Vector2 TiltFor(const FieldView& view, engine::Vector2 acceleration);

    std::optional<Goal> goal_;
    float lastJet_ = -100;
    // Lowering the goal ring onto its post, since this time.
    bool dropping_ = false;
    float dropSince_ = 0;
    // Where the goal ring last was when it was seen to make headway, and when.
    engine::Vector2 headwayAt_{0, 0};
    float headwaySince_ = 0;
    int shakes_ = 0;
    // Rings given up on stay unchosen until these times, by ring index.
    std::vector<float> restUntil_;
};
