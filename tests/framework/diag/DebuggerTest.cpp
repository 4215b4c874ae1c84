#include "framework/diag/Debugger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/UniqueTempDir.h"

namespace Brix_Framework {
namespace {

using engine::GuiItem;
using Kind = engine::GuiItem::Kind;

bool SameColor(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The console on a headless engine with the GUI laid out each frame, switched on after its
// start, and driven by taps through the engine's input feed.
class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        engine::InputFeed::Reset();
        platform_ = engine::PlatformSystem::Create(engine_, engine::PlatformOptions::Headless());
        gui_ = std::make_unique<engine::GuiSystem>(engine_);
        // The console's pointer tool looks through the main camera.
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        camera_ = cameraObject->AddComponent<engine::Camera>();
        debugger_ = engine::GameObject::Create("Debugger")->AddComponent<Debugger>();
        engine_.RunFrame();
        ASSERT_FALSE(debugger_->AllowDebugging) << "the console switches itself off at start";
        debugger_->AllowDebugging = true;
        engine_.RunFrame();
    }
    void TearDown() override {
        engine::Debug::SetEchoToStderr(true);
    }

    std::vector<GuiItem> Items(Kind kind) const {
        std::vector<GuiItem> found;
        for (const GuiItem& item : gui_->LastFrameItems()) {
            if (item.kind == kind) {
                found.push_back(item);
            }
        }
        return found;
    }
    const GuiItem* Find(Kind kind, std::string_view text) const {
        for (const GuiItem& item : gui_->LastFrameItems()) {
            if (item.kind == kind && item.text == text) {
                return &item;
            }
        }
        return nullptr;
    }
    const GuiItem* FindStarting(Kind kind, std::string_view prefix) const {
        for (const GuiItem& item : gui_->LastFrameItems()) {
            if (item.kind == kind && item.text.starts_with(prefix)) {
                return &item;
            }
        }
        return nullptr;
    }
    // A tap on the item's centre; the GUI sees the press in the next frame and the click in the
    // one after, whose layout LastFrameItems then shows.
    void Click(const GuiItem* item) {
        ASSERT_NE(item, nullptr);
        const engine::Vector2 centre = gui_->UnitsToScreen(
            {item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2});
        engine::InputFeed::Tap(centre.x / static_cast<float>(engine::Screen::Width()),
                               1.0f - centre.y / static_cast<float>(engine::Screen::Height()));
        engine_.RunFrames(2);
    }
    void ClickButton(std::string_view text) {
        Click(Find(Kind::Button, text));
        engine_.RunFrame();
    }
    void Expand() {
        Click(FindStarting(Kind::Button, "FPS:"));
        engine_.RunFrame();
        ASSERT_TRUE(debugger_->Expanded());
    }
    // Labels in the record list that start with "[" + type + "] ".
    int RecordsShown(std::string_view type) const {
        int shown = 0;
        for (const GuiItem& label : Items(Kind::Label)) {
            shown += label.text == "[" + std::string(type) + "] " ? 1 : 0;
        }
        return shown;
    }
    void LogOneOfEach() {
        engine::Debug::Log("an info");
        engine::Debug::LogWarning("a warning");
        engine::Debug::LogError("an error");
        engine::Debug::LogAssertion("a fatal");
        engine_.RunFrame();
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    std::unique_ptr<engine::PlatformSystem> platform_;
    std::unique_ptr<engine::GuiSystem> gui_;
    engine::Camera* camera_ = nullptr;
    Debugger* debugger_ = nullptr;
};

TEST_F(DebuggerTest, TheFrameRateButtonCollapsesAndExpandsTheWindow) {
    const GuiItem* window = Find(Kind::Window, "DEBUGGER");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rect, (engine::Rect{50, 50, 100, 60}));
    const GuiItem* button = FindStarting(Kind::Button, "FPS:");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect.width, 80);
    EXPECT_EQ(button->rect.height, 30);

    Expand();
    EXPECT_EQ(Find(Kind::Window, "DEBUGGER")->rect, (engine::Rect{50, 50, 600, 360}));
    EXPECT_EQ(debugger_->WindowRect(), (engine::Rect{50, 50, 600, 360}));

    Click(FindStarting(Kind::Button, "FPS:"));
    engine_.RunFrame();
    EXPECT_FALSE(debugger_->Expanded());
    EXPECT_EQ(Find(Kind::Window, "DEBUGGER")->rect, (engine::Rect{50, 50, 100, 60}));
}

TEST_F(DebuggerTest, TheDragStripMovesTheWindowAndTheSizeStays) {
    const engine::Vector2 strip = gui_->UnitsToScreen({90, 55});
    const auto fraction = [](engine::Vector2 pixels) {
        return engine::Vector2{pixels.x / static_cast<float>(engine::Screen::Width()),
                               1.0f - pixels.y / static_cast<float>(engine::Screen::Height())};
    };
    const engine::Vector2 from = fraction(strip);
    const engine::Vector2 to = fraction(gui_->UnitsToScreen({190, 155}));
    engine::InputFeed::PointerDown(from.x, from.y);
    engine_.RunFrames(2);
    engine::InputFeed::PointerMove(to.x, to.y);
    engine_.RunFrames(2);
    engine::InputFeed::PointerUp();
    engine_.RunFrames(2);
    EXPECT_EQ(debugger_->WindowRect(), (engine::Rect{150, 150, 100, 60}));
}

TEST_F(DebuggerTest, TabsStandInOneRowInOrderAndAPressSelectsAtOnce) {
    Expand();
    const std::vector<GuiItem> buttons = Items(Kind::Button);
    ASSERT_GE(buttons.size(), 7u);
    EXPECT_TRUE(buttons[0].text.starts_with("FPS:"));
    const std::vector<std::string> tabs = {"Console", "Memory",  "System",
                                           "Screen",  "Quality", "Environment"};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(buttons[i + 1].text, tabs[i]);
        EXPECT_EQ(buttons[i + 1].rect.y, buttons[0].rect.y) << tabs[i] << " stands in the row";
        EXPECT_GT(buttons[i + 1].rect.x, buttons[i].rect.x) << tabs[i] << " comes after";
        EXPECT_EQ(buttons[i + 1].rect.height, 30);
    }

    for (int index = 0; index < kDebugTypeCount; ++index) {
        const auto tab = static_cast<DebugType>(index);
        ClickButton(DebugTypeName(tab));
        EXPECT_EQ(debugger_->SelectedTab(), tab);
        for (const std::string& name : tabs) {
            const bool selected = name == DebugTypeName(tab);
            EXPECT_TRUE(SameColor(Find(Kind::Button, name)->color,
                                  selected ? Debugger::kWhite : Debugger::kGray))
                << name << " with " << DebugTypeName(tab) << " selected";
        }
    }

    // Environment is selected; pressing Console selects it before the later buttons are drawn,
    // so in that frame no button is white: Console was drawn before it was chosen.
    Click(Find(Kind::Button, "Console"));
    EXPECT_EQ(debugger_->SelectedTab(), DebugType::Console);
    for (const std::string& name : tabs) {
        EXPECT_TRUE(SameColor(Find(Kind::Button, name)->color, Debugger::kGray)) << name;
    }
}

TEST_F(DebuggerTest, ClearEmptiesTheRecordsAndTheCountsAndWhitensTheButton) {
    Expand();
    LogOneOfEach();
    EXPECT_NE(Find(Kind::Toggle, "Warning [1]"), nullptr);
    EXPECT_TRUE(SameColor(debugger_->FpsColor(), Debugger::kRed));

    ClickButton("Clear");
    EXPECT_TRUE(debugger_->LogInformations().empty());
    EXPECT_EQ(debugger_->CurrentLogIndex(), -1);
    EXPECT_TRUE(SameColor(debugger_->FpsColor(), Debugger::kWhite));
    for (const char* toggle : {"Info [0]", "Warning [0]", "Error [0]", "Fatal [0]"}) {
        EXPECT_NE(Find(Kind::Toggle, toggle), nullptr) << toggle;
    }
    EXPECT_EQ(RecordsShown("Info"), 0);

    engine::Debug::LogWarning("again");
    EXPECT_TRUE(SameColor(debugger_->FpsColor(), Debugger::kYellow));
}

TEST_F(DebuggerTest, EachFilterHidesItsOwnRecordsOnly) {
    Expand();
    LogOneOfEach();
    struct Case {
        const char* toggle;
        const char* type;
    };
    for (const Case& filter : {Case{"Info [1]", "Info"}, Case{"Warning [1]", "Warning"},
                               Case{"Error [1]", "Error"}, Case{"Fatal [1]", "Fatal"}}) {
        SCOPED_TRACE(filter.type);
        const int infos = RecordsShown("Info");
        ASSERT_GE(RecordsShown(filter.type), 1);
        Click(Find(Kind::Toggle, filter.toggle));
        engine_.RunFrame();
        const GuiItem* toggle = Find(Kind::Toggle, filter.toggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_FALSE(toggle->on);
        EXPECT_TRUE(SameColor(toggle->color, Debugger::kGray));
        EXPECT_EQ(RecordsShown(filter.type), 0);
        if (std::string(filter.type) != "Info") {
            EXPECT_EQ(RecordsShown("Info"), infos) << "other records stay";
        }
        Click(toggle);
        engine_.RunFrame();
        EXPECT_GE(RecordsShown(filter.type), 1) << "back on";
    }
}

TEST_F(DebuggerTest, ASelectedRecordFilteredOutKeepsItsDetail) {
    Expand();
    engine::Debug::LogWarning("look at me");
    engine_.RunFrame();
    // The record's toggle stands just before its labels.
    const std::vector<GuiItem> items(gui_->LastFrameItems().begin(), gui_->LastFrameItems().end());
    const GuiItem* recordToggle = nullptr;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i].kind == Kind::Toggle && items[i + 1].text == "[Warning] ") {
            recordToggle = &items[i];
        }
    }
    Click(recordToggle);
    engine_.RunFrame();
    ASSERT_GE(debugger_->CurrentLogIndex(), 0);
    const LogData& selected = debugger_->LogInformations()[debugger_->CurrentLogIndex()];
    EXPECT_EQ(selected.message, "look at me");
    const std::string detail = selected.message + "\r\n\r\n" + selected.stackTrace;
    ASSERT_NE(Find(Kind::Label, detail), nullptr);

    Click(FindStarting(Kind::Toggle, "Warning ["));
    engine_.RunFrame();
    EXPECT_EQ(RecordsShown("Warning"), 0);
    EXPECT_NE(Find(Kind::Label, detail), nullptr) << "the detail stays shown";
}

TEST_F(DebuggerTest, TheButtonTurnsYellowOnWarningsAndRedOnErrorsButNotOnFatalRecords) {
    struct Case {
        const char* name;
        std::vector<engine::LogType> kinds;
        engine::Color expected;
    };
    using engine::LogType;
    const Case cases[] = {
        {"info only", {LogType::Log}, Debugger::kWhite},
        {"a warning", {LogType::Warning}, Debugger::kYellow},
        {"an error", {LogType::Error}, Debugger::kRed},
        {"an exception", {LogType::Exception}, Debugger::kRed},
        {"a warning after an error", {LogType::Error, LogType::Warning}, Debugger::kRed},
        {"a fatal record alone", {LogType::Assert}, Debugger::kWhite},
        {"a fatal record after a warning", {LogType::Warning, LogType::Assert}, Debugger::kYellow},
    };
    for (const Case& c : cases) {
        Debugger debugger;
        for (const LogType kind : c.kinds) {
            debugger.LogHandler("message", "", kind);
        }
        EXPECT_TRUE(SameColor(debugger.FpsColor(), c.expected)) << c.name;
    }
}

TEST_F(DebuggerTest, RecordsAreTypedAndCountedByTheEngineKind) {
    Debugger debugger;
    using engine::LogType;
    for (const LogType kind :
         {LogType::Log, LogType::Warning, LogType::Error, LogType::Exception, LogType::Assert}) {
        debugger.LogHandler("m", "trace", kind);
    }
    std::vector<std::string> types;
    for (const LogData& record : debugger.LogInformations()) {
        types.push_back(record.type);
        EXPECT_EQ(record.time.size(), 8u) << "HH:mm:ss";
    }
    EXPECT_EQ(types, (std::vector<std::string>{"Info", "Warning", "Error", "Error", "Fatal"}));
    EXPECT_EQ(debugger.InfoLogCount(), 1);
    EXPECT_EQ(debugger.WarningLogCount(), 1);
    EXPECT_EQ(debugger.ErrorLogCount(), 2);
    EXPECT_EQ(debugger.FatalLogCount(), 1);
}

TEST_F(DebuggerTest, TheFrameRateReadsZeroUntilASecondHasPassed) {
    engine_.RunFrames(50);
    EXPECT_NE(Find(Kind::Button, "FPS:0"), nullptr);
    engine_.RunFrames(20);
    EXPECT_GT(debugger_->Fps(), 55);
    EXPECT_NE(Find(Kind::Button, "FPS:" + std::to_string(debugger_->Fps())), nullptr);
}

TEST_F(DebuggerTest, ListensToTheLogOnlyWhileSwitchedOn) {
    EXPECT_TRUE(debugger_->Listening());
    engine::Debug::Log("heard");
    debugger_->AllowDebugging = false;
    engine_.RunFrame();
    EXPECT_FALSE(debugger_->Listening());
    EXPECT_EQ(Find(Kind::Window, "DEBUGGER"), nullptr) << "switched off, nothing is drawn";
    engine::Debug::Log("not heard");
    ASSERT_EQ(debugger_->LogInformations().size(), 1u);
    EXPECT_EQ(debugger_->LogInformations()[0].message, "heard");

    debugger_->AllowDebugging = true;
    engine_.RunFrame();
    engine::Destroy(debugger_->GetGameObject());
    engine_.RunFrame();
    engine::Debug::Log("after the end");  // would reach a destroyed listener
}

// A ball floating in a weightless playfield under the main camera.
class DebuggerDragTest : public DebuggerTest {
protected:
    void SetUp() override {
        DebuggerTest::SetUp();
        physics_.SetGravity({0, 0, 0});
        engine::GameObject* ball = engine::GameObject::Create("Ball");
        ball->GetTransform()->SetPosition({0, 4, 0});
        ball->AddComponent<engine::SphereCollider>()->SetRadius(1);
        body_ = ball->AddComponent<engine::Rigidbody>();
        engine_.RunFrame();
    }
    // Screen fractions from the top left of a playfield point.
    engine::Vector2 Fraction(engine::Vector3 world) const {
        const engine::Vector3 screen = camera_->WorldToScreenPoint(world);
        return {screen.x / static_cast<float>(engine::Screen::Width()),
                1.0f - screen.y / static_cast<float>(engine::Screen::Height())};
    }
    // Presses at `from`, moves to `to` over a few frames and holds there for a second.
    void Drag(engine::Vector3 from, engine::Vector3 to) {
        const engine::Vector2 start = Fraction(from);
        engine::InputFeed::PointerDown(start.x, start.y);
        engine_.RunFrame();
        for (int step = 1; step <= 10; ++step) {
            const engine::Vector2 at =
                Fraction(from + (to - from) * (static_cast<float>(step) / 10));
            engine::InputFeed::PointerMove(at.x, at.y);
            engine_.RunFrame();
        }
        engine_.RunFrames(60);
    }
    void Release() {
        engine::InputFeed::PointerUp();
        engine_.RunFrames(2);
    }

    engine::PhysicsWorld physics_{engine_};
    engine::Rigidbody* body_ = nullptr;
};

TEST_F(DebuggerDragTest, WhileOnTheBallFollowsThePointerAndRestsWhereItIsLetGo) {
    Drag({0, 4, 0}, {-3, -2, 0});
    EXPECT_EQ(debugger_->DragTool().Held(), body_);
    const engine::Vector3 dragged = body_->GetTransform()->Position();
    EXPECT_NEAR(dragged.x, -3, 0.2f);
    EXPECT_NEAR(dragged.y, -2, 0.2f);
    Release();
    EXPECT_EQ(debugger_->DragTool().Held(), nullptr);
    EXPECT_LT(glm::length(body_->Velocity()), 0.01f) << "let go, it starts from rest";
}

TEST_F(DebuggerDragTest, OffThePointerMovesNothingAndAPressBesideTheBallGrabsNothing) {
    Drag({5, -6, 0}, {0, 4, 0});
    EXPECT_EQ(debugger_->DragTool().Held(), nullptr);
    Release();

    debugger_->AllowDebugging = false;
    engine_.RunFrame();
    Drag({0, 4, 0}, {-3, -2, 0});
    EXPECT_NEAR(body_->GetTransform()->Position().y, 4, 0.01f);
    Release();
}

class DebuggerQualityTest : public DebuggerTest {
protected:
    void SetUp() override {
        DebuggerTest::SetUp();
        folder_ = UniqueTempDir("wrt_debugger_quality");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<engine::SettingsStore>(folder_ / "settings.db");
        engine::QualitySettings::UseStore(store_.get());
        Expand();
        ClickButton("Quality");
    }
    void TearDown() override {
        engine::QualitySettings::UseStore(nullptr);
        engine::QualitySettings::SetQualityLevel(engine::QualitySettings::DefaultLevel());
        store_.reset();
        std::filesystem::remove_all(folder_);
        DebuggerTest::TearDown();
    }

    std::filesystem::path folder_;
    std::unique_ptr<engine::SettingsStore> store_;
};

TEST_F(DebuggerQualityTest, TheLabelNamesTheLevelAndMarksBothEnds) {
    const int last = static_cast<int>(engine::QualitySettings::Levels().size()) - 1;
    ASSERT_GE(last, 2) << "at least three levels";
    struct Case {
        int level;
        std::string label;
    };
    for (const Case& c : {Case{0, "图形质量：Low [最低]"}, Case{1, "图形质量：Medium"},
                          Case{last, "图形质量：Ultra [最高]"}}) {
        engine::QualitySettings::SetQualityLevel(c.level);
        engine_.RunFrame();
        EXPECT_NE(Find(Kind::Label, c.label), nullptr) << c.label;
    }
}

TEST_F(DebuggerQualityTest, TheButtonsLowerAndRaiseTheStoredLevelWithinItsBounds) {
    engine::QualitySettings::SetQualityLevel(1);
    ClickButton("降低一级图形质量");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(store_->GetInt(engine::QualitySettings::kSettingsKey, -1), 0);
    ClickButton("降低一级图形质量");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0) << "no level below the lowest";
    ClickButton("提升一级图形质量");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(store_->GetInt(engine::QualitySettings::kSettingsKey, -1), 1);

    // A new run finds the level where the last one left it.
    engine::QualitySettings::UseStore(nullptr);
    engine::QualitySettings::SetQualityLevel(3);
    engine::QualitySettings::UseStore(store_.get());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

}  // namespace
}  // namespace Brix_Framework
