#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/detail/MsgDispatcherController.h"

namespace BrixMsg::testing {
namespace {

std::vector<std::string> calls;

class Listener : public IMsgReceiver {
public:
    explicit Listener(std::string name) : name_(std::move(name)) {}
    void OnMsg(IMsgParam*) { calls.push_back(name_); }
    void OnSameEffect(IMsgParam*) { calls.push_back(name_); }
    MsgDispatcher::Callback Handler() { return BIND(this, &Listener::OnMsg); }

private:
    std::string name_;
};

class Sender : public IMsgSender {};

// A receiver that is an engine object, so its registrations end with it.
class ReceiverComponent : public engine::Component, public IMsgReceiver {
    WRT_COMPONENT(ReceiverComponent)
};

class MsgDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        msg = nextMsg++;
    }
    // The bus lives for the process, so every test talks on numbers of its own.
    static inline int nextMsg = 900000;
    int msg = 0;
    Sender sender;
};

TEST_F(MsgDispatcherTest, HandlersRunNewestFirst) {
    Listener a("A"), b("B"), c("C");
    MsgDispatcher::RegisterLogicMsg(&a, msg, a.Handler());
    MsgDispatcher::RegisterLogicMsg(&b, msg, b.Handler());
    MsgDispatcher::RegisterLogicMsg(&c, msg, c.Handler());

    MsgDispatcher::SendLogicMsg(&sender, msg);

    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(MsgDispatcherTest, ARegistrationIsTheReceiverTogetherWithTheCallback) {
    Listener target("T");
    Listener otherReceiver("R");
    MsgDispatcher::RegisterLogicMsg(&target, msg, target.Handler());
    MsgDispatcher::RegisterLogicMsg(&target, msg, BIND(&target, &Listener::OnMsg));
    MsgDispatcher::RegisterLogicMsg(&otherReceiver, msg, target.Handler());

    MsgDispatcher::SendLogicMsg(&sender, msg);

    EXPECT_EQ(calls.size(), 2u) << "the repeat is ignored, the second receiver counts";
}

TEST_F(MsgDispatcherTest, OnlyTheSameReceiverWithAnEqualCallbackRemovesARegistration) {
    Listener a("A"), other("O");
    MsgDispatcher::RegisterLogicMsg(&a, msg, a.Handler());
    auto lambda = MsgDispatcher::Callback([](IMsgParam*) { calls.push_back("lambda"); });
    MsgDispatcher::RegisterLogicMsg(&a, msg, lambda);

    MsgDispatcher::UnRegisterLogicMsg(&a, msg, BIND(&a, &Listener::OnSameEffect));
    MsgDispatcher::UnRegisterLogicMsg(&other, msg, a.Handler());
    MsgDispatcher::UnRegisterLogicMsg(&a, msg, [](IMsgParam*) { calls.push_back("lambda"); });
    MsgDispatcher::SendLogicMsg(&sender, msg);
    EXPECT_EQ(calls, (std::vector<std::string>{"lambda", "A"}));

    calls.clear();
    MsgDispatcher::UnRegisterLogicMsg(&a, msg, a.Handler());
    MsgDispatcher::UnRegisterLogicMsg(&a, msg, lambda);
    MsgDispatcher::SendLogicMsg(&sender, msg);
    EXPECT_TRUE(calls.empty());
}

class SelfRemover : public IMsgReceiver {
public:
    explicit SelfRemover(int msg) : msg_(msg) {}
    void OnMsg(IMsgParam*) {
        calls.push_back("self");
        MsgDispatcher::UnRegisterLogicMsg(this, msg_, BIND(this, &SelfRemover::OnMsg));
    }

private:
    int msg_;
};

TEST_F(MsgDispatcherTest, AHandlerRemovingItselfDuringTheSendIsCalledOnceAndTheOthersStillAre) {
    Listener a("A"), c("C");
    SelfRemover b(msg);
    MsgDispatcher::RegisterLogicMsg(&a, msg, a.Handler());
    MsgDispatcher::RegisterLogicMsg(&b, msg, BIND(&b, &SelfRemover::OnMsg));
    MsgDispatcher::RegisterLogicMsg(&c, msg, c.Handler());

    MsgDispatcher::SendLogicMsg(&sender, msg);
    MsgDispatcher::SendLogicMsg(&sender, msg);

    EXPECT_EQ(calls, (std::vector<std::string>{"C", "self", "A", "C", "A"}));
}

TEST_F(MsgDispatcherTest, ARegistrationMadeDuringASendWaitsForTheNextSend) {
    Listener a("A"), late("late");
    Listener registrar("R");
    MsgDispatcher::RegisterLogicMsg(&a, msg, a.Handler());
    const int number = msg;
    bool registered = false;
    MsgDispatcher::RegisterLogicMsg(&registrar, msg, [&](IMsgParam*) {
        calls.push_back("R");
        if (!registered) {
            registered = true;
            MsgDispatcher::RegisterLogicMsg(&late, number, late.Handler());
        }
    });

    MsgDispatcher::SendLogicMsg(&sender, msg);
    EXPECT_EQ(calls, (std::vector<std::string>{"R", "A"}));

    calls.clear();
    MsgDispatcher::SendLogicMsg(&sender, msg);
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "R", "A"}));
}

TEST_F(MsgDispatcherTest, AHandlerRemovingOlderRegistrationsNeitherCallsThemNorRepeatsOthers) {
    Listener a("A"), b("B"), remover("X");
    MsgDispatcher::RegisterLogicMsg(&a, msg, a.Handler());
    MsgDispatcher::RegisterLogicMsg(&b, msg, b.Handler());
    const int number = msg;
    MsgDispatcher::RegisterLogicMsg(&remover, msg, [&](IMsgParam*) {
        calls.push_back("X");
        MsgDispatcher::UnRegisterLogicMsg(&a, number, a.Handler());
    });

    MsgDispatcher::SendLogicMsg(&sender, msg);

    EXPECT_EQ(calls, (std::vector<std::string>{"X", "B"}));
}

TEST_F(MsgDispatcherTest, NumberZeroAndUnknownNumbersDoNothing) {
    Listener a("A");
    MsgDispatcher::RegisterLogicMsg(&a, 0, a.Handler());

    MsgDispatcher::SendLogicMsg(&sender, 0);
    MsgDispatcher::SendLogicMsg(&sender, msg);
    MsgDispatcher::UnRegisterLogicMsg(&a, msg, a.Handler());

    EXPECT_TRUE(calls.empty());
}

TEST_F(MsgDispatcherTest, ThePayloadReachesHandlersUnchanged) {
    Listener receiver("P");
    MsgParamInt level;
    level.SetParam(7);
    IMsgParam* seen = nullptr;
    MsgDispatcher::RegisterLogicMsg(&receiver, msg, [&](IMsgParam* param) { seen = param; });

    MsgDispatcher::SendLogicMsg(&sender, msg, &level);

    ASSERT_EQ(seen, &level);
    auto* asInt = dynamic_cast<MsgParamInt*>(seen);
    ASSERT_NE(asInt, nullptr);
    EXPECT_EQ(asInt->param, 7);
    EXPECT_EQ(dynamic_cast<RingParam*>(seen), nullptr);
}

TEST_F(MsgDispatcherTest, ADestroyedReceiverIsNotCalledAndItsRegistrationIsDropped) {
    engine::Engine engine({.simulatedClock = true});
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<ReceiverComponent>();
    auto token = std::make_shared<int>(0);
    MsgDispatcher::RegisterLogicMsg(receiver, msg, [token](IMsgParam*) { ++*token; });
    MsgDispatcher::SendLogicMsg(&sender, msg);
    ASSERT_EQ(*token, 1);

    engine::Destroy(receiver->GetGameObject());
    engine.RunFrame();
    MsgDispatcher::SendLogicMsg(&sender, msg);

    EXPECT_EQ(*token, 1);
    EXPECT_EQ(token.use_count(), 1) << "the bus let go of the registration and its callback";
}

TEST_F(MsgDispatcherTest, TheControllerRegistersAndSendsInItsOwnName) {
    MsgDispatcherController& controller = MsgDispatcherController::Instance();
    auto handler = MsgDispatcher::Callback([](IMsgParam*) { calls.push_back("controller"); });
    controller.RegisterMsg(msg, handler);
    controller.SendMsg(msg);
    MsgDispatcher::UnRegisterLogicMsg(&controller, msg, handler);
    controller.SendMsg(msg);

    EXPECT_EQ(calls, (std::vector<std::string>{"controller"}));
}

}  // namespace
}  // namespace BrixMsg::testing
