#include <gtest/gtest.h>

#include <memory>

#include "engine/core/CurrentSystem.h"

namespace engine {
namespace {

struct Probe {
    static Probe* Current() { return CurrentSystem<Probe>::Get(); }
    CurrentSystem<Probe> current_{this};
};

TEST(CurrentSystemTest, TheNewestLivingInstanceIsCurrent) {
    EXPECT_EQ(Probe::Current(), nullptr);
    auto outer = std::make_unique<Probe>();
    EXPECT_EQ(Probe::Current(), outer.get());
    {
        Probe inner;
        EXPECT_EQ(Probe::Current(), &inner);
        EXPECT_EQ(inner.current_.NextCurrent(), outer.get());
        EXPECT_EQ(outer->current_.NextCurrent(), &inner);
    }
    EXPECT_EQ(Probe::Current(), outer.get());
    outer.reset();
    EXPECT_EQ(Probe::Current(), nullptr);
}

// The older instance goes first: the newer one stays current, and once it goes too nothing is,
// rather than the destroyed older one.
TEST(CurrentSystemTest, DestroyingOutOfOrderNeverLeavesADestroyedOneCurrent) {
    auto first = std::make_unique<Probe>();
    auto second = std::make_unique<Probe>();
    auto third = std::make_unique<Probe>();
    first.reset();
    EXPECT_EQ(Probe::Current(), third.get());
    third.reset();
    EXPECT_EQ(Probe::Current(), second.get());
    second.reset();
    EXPECT_EQ(Probe::Current(), nullptr);
}

}  // namespace
}  // namespace engine
