#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Delegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace engine {

// Outside the anonymous namespace, so its name is in the dynamic symbol table.
[[gnu::noinline]] void RaiseErrorForStackTrace() {
    Debug::LogError("broken");
    asm volatile("");  // keeps the call from becoming a tail jump that drops this frame
}

namespace {

struct Counter {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() { ++hits; }
};

class CountingComponent : public Component {
    WRT_COMPONENT(CountingComponent)
public:
    int hits = 0;
    void Hit() { ++hits; }
};

TEST(DelegateTest, IdentityIsTheMethodAndTheObject) {
    Counter a, b;
    EXPECT_EQ(BIND(&a, &Counter::Hit), BIND(&a, &Counter::Hit));
    EXPECT_NE(BIND(&a, &Counter::Hit), BIND(&a, &Counter::Other)) << "same effect, other method";
    EXPECT_NE(BIND(&a, &Counter::Hit), BIND(&b, &Counter::Hit));
    EXPECT_EQ(BIND(&a, &Counter::Hit).MethodName(), "Hit");

    Delegate<void()> lambda = [&a] { a.Hit(); };
    Delegate<void()> copy = lambda;
    Delegate<void()> twin = [&a] { a.Hit(); };
    EXPECT_EQ(lambda, copy);
    EXPECT_NE(lambda, twin) << "a lambda equals only its own copies";
    copy();
    BIND(&a, &Counter::Other)();
    EXPECT_EQ(a.hits, 2);
}

TEST(DelegateTest, BoundToADestroyedObjectItReadsEmptyAndDoesNothing) {
    Engine engine({.simulatedClock = true});
    GameObject* object = GameObject::Create("Target");
    auto* component = object->AddComponent<CountingComponent>();
    Delegate<void()> callback = BIND(component, &CountingComponent::Hit);
    callback();
    EXPECT_EQ(component->hits, 1);

    Destroy(object);
    engine.RunFrame();

    EXPECT_TRUE(callback.IsEmpty());
    EXPECT_FALSE(callback);
    callback();  // must not touch freed memory (the sanitizer build checks)
}

TEST(RandomTest, FloatRangesIncludeBothEndsIntegerRangesExcludeTheUpper) {
    Random::InitState(7);
    bool sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        const int value = Random::Range(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        sawTop = sawTop || value == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::InitState(42);
    const float first = Random::Range(0.0f, 10.0f);
    const int second = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0.0f, 10.0f), first);
    EXPECT_EQ(Random::Range(0, 1000), second);
}

struct Captured {
    std::string message;
    std::string trace;
    LogType type;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::AddListener(listener); }
    void TearDown() override { Debug::RemoveListener(listener); }

    std::vector<Captured> captured;
    Debug::Listener listener = [this](const std::string& m, const std::string& t, LogType type) {
        captured.push_back({m, t, type});
    };
};

TEST_F(LogTest, ListenersHearEveryKindAndErrorsCarryADemangledStackTrace) {
    Debug::Log("plain");
    Debug::LogWarning("careful");
    RaiseErrorForStackTrace();
    Debug::Assert(true, "never shown");
    Debug::Assert(false, "assumption failed");
    Debug::LogException(std::runtime_error("thrown"));

    ASSERT_EQ(captured.size(), 5u);
    EXPECT_EQ(captured[0].type, LogType::Log);
    EXPECT_TRUE(captured[0].trace.empty());
    EXPECT_EQ(captured[1].type, LogType::Warning);
    EXPECT_EQ(captured[2].type, LogType::Error);
    EXPECT_NE(captured[2].trace.find("engine::RaiseErrorForStackTrace()"), std::string::npos)
        << captured[2].trace;
    EXPECT_EQ(captured[2].trace.find("engine::Debug::"), std::string::npos)
        << "the logger's own frames are left out";
    EXPECT_EQ(captured[3].type, LogType::Assert);
    EXPECT_EQ(captured[3].message, "assumption failed");
    EXPECT_EQ(captured[4].type, LogType::Exception);
    EXPECT_EQ(captured[4].message, "thrown");
}

TEST_F(LogTest, MessagesFromOtherThreadsReachOnlyStderr) {
    std::thread worker([] { Debug::LogError("from a worker"); });
    worker.join();
    EXPECT_TRUE(captured.empty());
}

TEST(LogTypeTest, NamesAreTheKindsOfTheLog) {
    EXPECT_EQ(LogTypeName(LogType::Error), "Error");
    EXPECT_EQ(LogTypeName(LogType::Assert), "Assert");
    EXPECT_EQ(LogTypeName(LogType::Warning), "Warning");
    EXPECT_EQ(LogTypeName(LogType::Log), "Log");
    EXPECT_EQ(LogTypeName(LogType::Exception), "Exception");
}

}  // namespace
}  // namespace engine
