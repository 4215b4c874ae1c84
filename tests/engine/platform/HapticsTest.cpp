#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include "InputTestFixture.h"

namespace engine::testing {
namespace {

using HapticsTest = HeadlessPlatformTest;

TEST_F(HapticsTest, HeadlessFeedbackIsCountedByKind) {
    Haptics::Selection();
    Haptics::Selection();
    Haptics::Success();
    EXPECT_EQ(Haptics::Null().SelectionCount(), 2);
    EXPECT_EQ(Haptics::Null().SuccessCount(), 1);
}

TEST_F(HapticsTest, ANewPlatformStartsTheCountsAgain) {
    Haptics::Success();
    platform_ = PlatformSystem::Create(engine_, PlatformOptions::Headless());
    EXPECT_EQ(Haptics::Null().SuccessCount(), 0);
}

TEST_F(HapticsTest, ClearingTheBackendReturnsToTheNullOne) {
    NullHaptics other;
    Haptics::SetBackend(&other);
    Haptics::Selection();
    Haptics::SetBackend(nullptr);
    Haptics::Selection();
    EXPECT_EQ(other.SelectionCount(), 1);
    EXPECT_EQ(Haptics::Null().SelectionCount(), 1);
}

}  // namespace
}  // namespace engine::testing
