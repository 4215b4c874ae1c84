#include "app/AutoplayPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vector2;

namespace {

// A ring's spheres collide with this radius in units of the ring's thickness.
constexpr float kSphereColliderFactor = 0.55f;
constexpr float kPostHalfWidth = 0.15f;
// The posts take this many rings within the height that counts.
constexpr int kRingsPerColumn = 3;
// A ring that has not sat down after this long is given up for another one.
constexpr float kGoalSeconds = 20.0f;
constexpr float kJetInterval = 0.5f;
// Proportional and damping gains of the steering, per unit of distance and of speed.
constexpr float kGain = 1.2f;
constexpr float kDamping = 1.8f;
constexpr float kMaxSideways = 0.7f;
// A ring lowered onto a post while leaning further than this catches on its top.
constexpr float kFlatEnough = 0.2f;
// The least pull down while a ring sits, in the units of the steering's acceleration.
constexpr float kHoldDown = 0.6f;
// A goal ring that has not moved this far for this long has stopped short of its goal.
constexpr float kHeadway = 0.15f;
constexpr float kStuckSeconds = 2.5f;
// A ring on a post thrown higher than this above where it rests, or still rising faster than
// this, would be carried over the post's top by another jet.
constexpr float kSafeRise = 1.2f;
constexpr float kSafeRiseSpeed = 0.2f;
// Shakes a ring gets before it is left alone for a while.
constexpr int kShakesPerGoal = 3;
constexpr float kRestSeconds = 12.0f;

float HoleClearance(const FieldView& view) {
    const float thickness = view.ringOuterRadius - view.ringInnerRadius;
    const float middle = view.ringOuterRadius - thickness / 2;
    return middle - kSphereColliderFactor * thickness;
}

// How far off the post's axis a ring may come down and still thread it.
float AlignTolerance(const FieldView& view) {
    return std::max(0.05f, 0.5f * (HoleClearance(view) - kPostHalfWidth));
}

float Hover(const FieldView& view, const ColumnView& column) {
    return column.topY + view.ringOuterRadius + 0.6f;
}

// The post runs through the ring's hole: it can only slide down (or up) the post.
bool Threaded(const FieldView& view, const RingView& ring, const ColumnView& column) {
    return std::abs(ring.position.x - column.x) < HoleClearance(view) - kPostHalfWidth &&
           ring.position.y > column.baseY && ring.position.y < column.topY;
}

// The ring sits on this column: the game counted it, and it lies over the column.
bool SitsOn(const FieldView& view, const RingView& ring, const ColumnView& column) {
    return ring.settled && std::abs(ring.position.x - column.x) < view.ringOuterRadius;
}

bool OnThisPost(const FieldView& view, const RingView& ring, const ColumnView& column) {
    return Threaded(view, ring, column) || SitsOn(view, ring, column);
}

// Where a ring on this post comes to rest: on the plate, or on the rings below it.
float RestHeight(const FieldView& view, const RingView& ring, const ColumnView& column) {
    const float thickness = view.ringOuterRadius - view.ringInnerRadius;
    int below = 0;
    for (const RingView& other : view.rings) {
        below += &other != &ring && other.position.y < ring.position.y &&
                 std::abs(other.position.x - column.x) < view.ringOuterRadius;
    }
    return column.baseY + thickness * (0.6f + 1.1f * static_cast<float>(below));
}

bool ThrownUpItsPost(const FieldView& view, const RingView& ring, const ColumnView& column) {
    return OnThisPost(view, ring, column) &&
           (ring.position.y > RestHeight(view, ring, column) + kSafeRise ||
            ring.velocity.y > kSafeRiseSpeed);
}

// Whether `test(view, ring, column)` holds for some ring and some column.
template <class Test>
bool AnyRingAndColumn(const FieldView& view, Test test) {
    return std::any_of(view.rings.begin(), view.rings.end(), [&](const RingView& ring) {
        return std::any_of(view.columns.begin(), view.columns.end(),
                           [&](const ColumnView& column) { return test(view, ring, column); });
    });
}

// No ring on a post has been thrown up its post by the last jets: another jet now could carry
// it over the top.
bool PostsSafeToJet(const FieldView& view) {
    return !AnyRingAndColumn(view, ThrownUpItsPost);
}

// A ring sits, or is on its way down a post: a lasting lift would float it off.
bool AnyOnAPost(const FieldView& view) {
    return AnyRingAndColumn(view, OnThisPost);
}

float Distance(Vector2 a, Vector2 b) {
    const Vector2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

int AutoplayPilot::RoomOn(const FieldView& view, std::size_t column) const {
    const auto sitting =
        std::count_if(view.rings.begin(), view.rings.end(),
                      [&](const RingView& r) { return SitsOn(view, r, view.columns[column]); });
    return kRingsPerColumn - static_cast<int>(sitting);
}

bool AutoplayPilot::Resting(std::size_t ring, float now) const {
    return ring < restUntil_.size() && now < restUntil_[ring];
}

std::optional<AutoplayPilot::Goal> AutoplayPilot::ChooseGoal(const FieldView& view) const {
    std::optional<Goal> best;
    float bestCost = std::numeric_limits<float>::max();
    for (std::size_t c = 0; c < view.columns.size(); ++c) {
        const int room = RoomOn(view, c);
        if (room <= 0) {
            continue;
        }
        for (std::size_t r = 0; r < view.rings.size(); ++r) {
            const RingView& ring = view.rings[r];
            if (ring.settled) {
                continue;
            }
            const float climb = std::max(0.0f, Hover(view, view.columns[c]) - ring.position.y);
            // A ring given up on is taken again only when nothing else is left.
            const float resting = Resting(r, view.time) ? 1000.0f : 0.0f;
            const float cost = std::abs(ring.position.x - view.columns[c].x) + 0.5f * climb -
                               2.0f * static_cast<float>(room) + resting;
            if (cost < bestCost) {
                bestCost = cost;
                best = Goal{r, c, view.time};
            }
        }
    }
    return best;
}

bool AutoplayPilot::KeepGoal(const FieldView& view) const {
    return goal_ && goal_->ring < view.rings.size() && goal_->column < view.columns.size() &&
           !view.rings[goal_->ring].settled && RoomOn(view, goal_->column) > 0 &&
           view.time - goal_->since < kGoalSeconds && shakes_ < kShakesPerGoal;
}

PilotCommand AutoplayPilot::Decide(const FieldView& view) {
    restUntil_.resize(view.rings.size(), 0.0f);
    if (!KeepGoal(view)) {
        const bool givenUp =
            goal_ && (shakes_ >= kShakesPerGoal || view.time - goal_->since >= kGoalSeconds);
        if (givenUp && goal_->ring < restUntil_.size()) {
            restUntil_[goal_->ring] = view.time + kRestSeconds;
        }
        dropping_ = false;
        shakes_ = 0;
        goal_ = ChooseGoal(view);
        if (goal_) {
            headwayAt_ = view.rings[goal_->ring].position;
            headwaySince_ = view.time;
        }
    }
    PilotCommand command;
    if (!goal_) {
        return command;
    }
    if (Stuck(view)) {
        return ShakeLoose(view);
    }
    const bool anySettled = AnyOnAPost(view);
    UpdateDropping(view, *goal_);
    command.tilt = Steer(view, *goal_, anySettled);
    command.jet = JetFor(view, *goal_, anySettled);
    return command;
}

bool AutoplayPilot::Stuck(const FieldView& view) {
    const Vector2 position = view.rings[goal_->ring].position;
    if (Distance(position, headwayAt_) > kHeadway) {
        headwayAt_ = position;
        headwaySince_ = view.time;
        return false;
    }
    return view.time - headwaySince_ > kStuckSeconds;
}

// A jet from the ring's own side throws it up and away from whatever holds it.
PilotCommand AutoplayPilot::ShakeLoose(const FieldView& view) {
    const RingView& ring = view.rings[goal_->ring];
    ++shakes_;
    dropping_ = false;
    headwaySince_ = view.time;
    lastJet_ = view.time;
    PilotCommand command;
    command.jet = ring.position.x < 0 ? Jet::Left : Jet::Right;
    return command;
}

void AutoplayPilot::UpdateDropping(const FieldView& view, const Goal& goal) {
    const RingView& ring = view.rings[goal.ring];
    const ColumnView& column = view.columns[goal.column];
    const float offAxis = std::abs(ring.position.x - column.x);
    const float tolerance = AlignTolerance(view);
    if (Threaded(view, ring, column)) {
        if (!dropping_) {
            dropping_ = true;
            dropSince_ = view.time;
        }
        return;
    }
    if (dropping_) {
        const bool lost = offAxis > 2 * tolerance || ring.position.y < column.baseY;
        if (lost) {
            dropping_ = false;
        }
    } else if (offAxis < tolerance && std::abs(ring.velocity.x) < 0.3f &&
               ring.position.y > column.topY && ring.position.y < Hover(view, column) + 1.0f &&
               ring.lean < kFlatEnough) {
        dropping_ = true;
        dropSince_ = view.time;
    }
}

Vector2 AutoplayPilot::Steer(const FieldView& view, const Goal& goal, bool anySettled) const {
    const RingView& ring = view.rings[goal.ring];
    const ColumnView& column = view.columns[goal.column];
    const Vector2 p = ring.position;
    const Vector2 v = ring.velocity;
    const float hover = Hover(view, column);
    const float offAxis = std::abs(p.x - column.x);

    // A ring below the post's top first moves out to the side, clear of the plate, to rise.
    const bool abovePost = p.y > column.topY + view.ringOuterRadius * 0.5f;
    const float sideClear = view.ringOuterRadius + 1.0f;
    float targetX = column.x;
    if (!abovePost && !dropping_) {
        targetX = column.x + (p.x < column.x ? -sideClear : sideClear);
    }
    const float ax =
        std::clamp(kGain * (targetX - p.x) - kDamping * v.x, -kMaxSideways, kMaxSideways);

    float ay = -0.7f;
    if (!dropping_) {
        const bool clearOfPost = offAxis > sideClear - 0.3f;
        const float goalY = (abovePost || clearOfPost) ? hover : p.y;
        ay = kGain * (goalY - p.y) - kDamping * v.y;
    }
    // A sitting ring rises with any lasting lift and drifts off its post with no pull down, so
    // once one sits the tilt always pulls down a little; the jets do the lifting then.
    const float maxUp = anySettled ? -kHoldDown : 0.9f;
    ay = std::clamp(ay, -0.7f, maxUp);
    return TiltFor(view, {ax, ay});
}

Jet AutoplayPilot::JetFor(const FieldView& view, const Goal& goal, bool anySettled) {
    const RingView& ring = view.rings[goal.ring];
    const ColumnView& column = view.columns[goal.column];
    const bool low = ring.position.y < Hover(view, column) - 1.0f;
    // A jet would lift a ring that is being lowered onto its post back off it.
    if (dropping_ || !anySettled || !low || ring.velocity.y > 0.3f ||
        view.time - lastJet_ < kJetInterval || !PostsSafeToJet(view)) {
        return Jet::None;
    }
    lastJet_ = view.time;
    // A jet pushes away from its corner: the left one carries a ring to the right.
    return ring.position.x < column.x ? Jet::Left : Jet::Right;
}

Vector2 AutoplayPilot::TiltFor(const FieldView& view, Vector2 acceleration) {
    Vector2 tilt = (acceleration - Vector2{0, view.lift}) / view.steerAcceleration;
    const float length = std::sqrt(tilt.x * tilt.x + tilt.y * tilt.y);
    if (length > 1) {
        tilt /= length;
    }
    return tilt;
}
