#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "engine/platform/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickByName.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::testing {
namespace {

// Records which of its handlers ran, so identity-based removal can be seen.
class Listener : public Component {
    WRT_COMPONENT(Listener)
public:
    void First() { calls.push_back("First"); }
    void Second() { calls.push_back("Second"); }
    std::vector<std::string> calls;
};

class ButtonTest : public UiTest {
protected:
    ButtonTest() {
        button_ = Add<Image>("button", {0, 0}, {200, 100})->GetGameObject()->AddComponent<Button>();
        listener_ = GameObject::Create("listener")->AddComponent<Listener>();
    }
    Button* button_;
    Listener* listener_;
};

TEST_F(ButtonTest, ListenersRunInTheOrderAdded) {
    std::vector<std::string>& calls = listener_->calls;
    button_->onClick.AddListener(BIND(listener_, &Listener::Second));
    button_->onClick.AddListener([&calls] { calls.push_back("lambda"); });
    button_->onClick.AddListener(BIND(listener_, &Listener::First));
    button_->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"Second", "lambda", "First"}));
}

TEST_F(ButtonTest, RemoveListenerFindsTheRegistrationByIdentity) {
    std::vector<std::string>& calls = listener_->calls;
    Delegate<void()> lambda = [&calls] { calls.push_back("lambda"); };
    button_->onClick.AddListener(BIND(listener_, &Listener::First));
    button_->onClick.AddListener(lambda);
    button_->onClick.AddListener(BIND(listener_, &Listener::Second));

    // A fresh binding of the same method on the same object is the same listener; an equal-looking
    // lambda is not.
    button_->onClick.RemoveListener(BIND(listener_, &Listener::First));
    button_->onClick.RemoveListener([&calls] { calls.push_back("lambda"); });
    button_->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"lambda", "Second"}));

    calls.clear();
    button_->onClick.RemoveListener(lambda);
    button_->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"Second"}));

    button_->onClick.RemoveAllListeners();
    calls.clear();
    button_->Click();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonTest, AListenerRemovedWhileTheClickRunsStillFinishesThatClick) {
    std::vector<std::string>& calls = listener_->calls;
    Delegate<void()> second = BIND(listener_, &Listener::Second);
    button_->onClick.AddListener([&] { button_->onClick.RemoveListener(second); });
    button_->onClick.AddListener(second);
    button_->Click();
    button_->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"Second"}));
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresClicksAndShowsTheDisabledTint) {
    int clicks = 0;
    button_->onClick.AddListener([&clicks] { ++clicks; });
    button_->SetInteractable(false);
    button_->Click();
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button_->TargetGraphic()->Tint(), button_->disabledColor);
    button_->SetInteractable(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressTintsTheButtonUntilItIsReleased) {
    PressAt({0, 0});
    engine_.RunFrame();
    EXPECT_TRUE(button_->IsPressed());
    EXPECT_EQ(button_->TargetGraphic()->Tint(), button_->pressedColor);
    EXPECT_EQ(button_->TargetGraphic()->GetColor(), Color::White());
    InputFeed::PointerUp();
    engine_.RunFrame();
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_EQ(button_->TargetGraphic()->Tint(), button_->normalColor);
}

TEST_F(ButtonTest, ADestroyedListenerIsNeverCalled) {
    int clicks = 0;
    button_->onClick.AddListener(BIND(listener_, &Listener::First));
    button_->onClick.AddListener([&clicks] { ++clicks; });
    Destroy(listener_->GetGameObject());
    engine_.RunFrame();
    button_->Click();
    EXPECT_EQ(clicks, 1);
}

class SliderTest : public UiTest {
protected:
    SliderTest() {
        auto* track = Add<Image>("slider", {0, 0}, {400, 40});
        slider_ = track->GetGameObject()->AddComponent<Slider>();
        slider_->onValueChanged.AddListener([this](float value) { heard_.push_back(value); });
    }
    Slider* slider_;
    std::vector<float> heard_;
};

TEST_F(SliderTest, ChangesAreHeardOnlyWhenTheValueReallyChanges) {
    struct Case {
        float set;
        float expected;
        bool heard;
    };
    // Range 0..2 as the strength slider uses.
    slider_->SetMaxValue(2);
    const Case cases[] = {
        {0.5f, 0.5f, true},  {0.5f, 0.5f, false},  // same value
        {3.0f, 2.0f, true},  {2.5f, 2.0f, false},  // clamped to the same maximum
        {-1.0f, 0.0f, true}, {0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        heard_.clear();
        slider_->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider_->Value(), c.expected) << "set " << c.set;
        EXPECT_EQ(heard_.size(), c.heard ? 1u : 0u) << "set " << c.set;
    }
}

TEST_F(SliderTest, WithoutNotifyChangesTheValueSilently) {
    slider_->SetValueWithoutNotify(0.7f);
    EXPECT_FLOAT_EQ(slider_->Value(), 0.7f);
    EXPECT_TRUE(heard_.empty());
    slider_->SetValue(0.7f);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(SliderTest, WholeNumbersRoundTheValue) {
    slider_->SetMaxValue(10);
    slider_->SetWholeNumbers(true);
    slider_->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider_->Value(), 3);
    slider_->SetValue(3.2f);
    EXPECT_EQ(heard_, (std::vector<float>{3}));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer) {
    auto* fill = Add<RectTransform>("fill", {0, 0}, {0, 0},
                                    static_cast<RectTransform*>(slider_->GetTransform()));
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({0, 1});
    slider_->SetFillRect(fill);
    slider_->SetMaxValue(2);

    PressAt({-100, 0});  // a quarter of the way along
    engine_.RunFrame();
    MoveTo({100, 5});
    engine_.RunFrame();
    MoveTo({100, 5});  // held still: no new value
    engine_.RunFrame();
    InputFeed::PointerUp();
    engine_.RunFrame();

    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_NEAR(heard_[0], 0.5f, 1e-4f);
    EXPECT_NEAR(heard_[1], 1.5f, 1e-4f);
    EXPECT_NEAR(fill->AnchorMax().x, 0.75f, 1e-4f);
    EXPECT_NEAR(fill->GetRect().width, 300, 1e-2f);
}

class ToggleTest : public UiTest {
protected:
    ToggleTest() {
        auto* box = Add<Image>("toggle", {0, 0}, {80, 80});
        check_ = Add<Image>("check", {0, 0}, {60, 60}, box->GetRectTransform());
        check_->SetRaycastTarget(false);
        toggle_ = box->GetGameObject()->AddComponent<Toggle>();
        toggle_->SetCheckGraphic(check_);
        toggle_->onValueChanged.AddListener([this](bool on) { heard_.push_back(on); });
    }
    Image* check_;
    Toggle* toggle_;
    std::vector<bool> heard_;
};

TEST_F(ToggleTest, ChangesAreHeardOnlyOnARealChange) {
    ASSERT_TRUE(toggle_->IsOn());
    toggle_->SetIsOn(true);
    EXPECT_TRUE(heard_.empty());
    toggle_->SetIsOn(false);
    EXPECT_EQ(heard_, (std::vector<bool>{false}));
    EXPECT_FALSE(check_->Enabled());
    toggle_->SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard_.size(), 1u);
    EXPECT_TRUE(check_->Enabled());
}

TEST_F(ToggleTest, AClickFlipsIt) {
    Tap({10, 10});  // on the check mark, which is no raycast target: the toggle takes it
    EXPECT_EQ(heard_, (std::vector<bool>{false}));
    Tap({10, 10});
    EXPECT_EQ(heard_, (std::vector<bool>{false, true}));
}

class ClickByNameTest : public UiTest {};

TEST_F(ClickByNameTest, ClicksTheFirstActiveInteractableControlOfThatName) {
    std::vector<std::string> clicked;
    auto addButton = [&](const std::string& tag, RectTransform* parent) {
        auto* button =
            Add<Image>("play", {0, 0}, {10, 10}, parent)->GetGameObject()->AddComponent<Button>();
        button->onClick.AddListener([&clicked, tag] { clicked.push_back(tag); });
        return button;
    };
    auto* hiddenPage = Add<RectTransform>("HiddenPage", {0, 0}, {100, 100});
    auto* page = Add<RectTransform>("Page", {0, 0}, {100, 100});
    addButton("hidden", hiddenPage);
    addButton("locked", page)->SetInteractable(false);
    addButton("live", page);
    hiddenPage->GetGameObject()->SetActive(false);

    EXPECT_TRUE(ClickByName("play"));
    EXPECT_TRUE(ClickByName("Page/play"));
    EXPECT_EQ(clicked, (std::vector<std::string>{"live", "live"}));
    EXPECT_FALSE(ClickByName("HiddenPage/play"));
    EXPECT_FALSE(ClickByName("age/play"));  // a path matches whole names only
    EXPECT_EQ(Warnings("no active, interactable UI control named \"age/play\""), 1);
}

}  // namespace
}  // namespace engine::testing
