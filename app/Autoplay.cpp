#include "app/Autoplay.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include "app/NumberText.h"
#include "app/ReplayRecorder.h"
#include "engine/assets/ZipArchive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "framework/core/AppConfig.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/RingController.h"
#include "game/pages/GamePassPage.h"
#include "game/pages/GameUIPage.h"
#include "game/pages/GuidePage.h"

using Brix_Framework::UIConst;
using Brix_Framework::UIManager;
using engine::Vector2;
using engine::Vector3;

namespace {

// The steering pull at full tilt per unit of tilt strength, as a player comes to feel it.
constexpr float kSteerPerStrength = 0.8f;
// How long the game may take to place a level, and a page to answer.
constexpr double kLevelStartSeconds = 20;
constexpr double kPageSeconds = 10;
// A person waits for the result page to pop up before pressing on, and between guide steps.
constexpr double kResultPause = GamePassPage::kPopSeconds + 0.2;
constexpr double kGuidePause = 0.5;
constexpr double kProgressEvery = 1.0;

std::optional<int> ParseLevel(std::string_view text) {
    const auto level = ParseWholeNumber(text, 1, std::numeric_limits<int>::max());
    return level ? std::optional<int>(static_cast<int>(*level)) : std::nullopt;
}

template <class Page>
Page* OpenPage(std::string_view name) {
    if (!UIManager::HaveInstance()) {
        return nullptr;
    }
    auto* page = dynamic_cast<Page*>(UIManager::Instance()->GetUI(std::string(name)));
    return page && page->GetGameObject()->ActiveInHierarchy() ? page : nullptr;
}

bool Click(const engine::Ref<engine::Button>& button) {
    engine::Button* target = button.Get();
    if (!target || !target->IsInteractable()) {
        return false;
    }
    // A click, not input: a recording of the run must be told.
    if (ReplayRecorder* recorder = ReplayRecorder::Current()) {
        recorder->RecordClick(target->GetGameObject()->Path());
    }
    target->Click();
    return true;
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->ActiveInHierarchy();
}

// The top of a column part's box, or `fallback` when the part has none.
float TopOf(const engine::Transform& anchor, std::string_view part, float fallback) {
    const engine::Transform* child = anchor.Find(part);
    const auto* box = child ? child->GetGameObject()->GetComponent<engine::BoxCollider>() : nullptr;
    return box ? child->Position().y + box->Center().y + box->Size().y / 2 : fallback;
}

void ReadColumns(std::vector<ColumnView>& columns) {
    columns.clear();
    for (engine::GameObject* anchor : engine::GameObject::FindGameObjectsWithTag("ColumAnchor")) {
        const engine::Transform& transform = *anchor->GetTransform();
        const float foot = transform.Position().y;
        columns.push_back({transform.Position().x, TopOf(transform, "Base", foot),
                           TopOf(transform, "Body", foot + 2)});
    }
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<LevelRange> ParseLevelRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto first = ParseLevel(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseLevel(text.substr(dash + 1));
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return LevelRange{*first, *last};
}

namespace {

// The packed level table, read straight from the archive that holds it: the range asked for is
// checked before anything is stored. None when the content cannot be read (the game reports it).
std::optional<GameLevelConfigRoot> PackedLevelTable() {
    using Brix_Framework::AppConfig;
    const std::string asset = AppConfig::ResPath + "/Config/GameLevelConfig.json";
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(AppConfig::ABPath()) / "assetbundle";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string problem;
        const auto archive = engine::ZipArchive::OpenFile(entry.path().string(), problem);
        const auto bytes =
            archive && archive->Contains(asset) ? archive->Read(asset, problem) : std::nullopt;
        if (!bytes) {
            continue;
        }
        try {
            return GameLevelConfigRoot::FromLevelTableText(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        } catch (const std::exception&) {
            return std::nullopt;  // the logo page meets the same text and logs what is wrong
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PrepareAutoplayProgress(const AutoplayOptions& options) {
    if (!options.levels) {
        return std::nullopt;
    }
    if (const auto table = PackedLevelTable()) {
        const int count = static_cast<int>(table->GameLevelConfig.size());
        if (!table->FindLevel(options.levels->first) || options.levels->last > count) {
            return "--levels " + std::to_string(options.levels->first) + "-" +
                   std::to_string(options.levels->last) + ": the level table has levels 1 to " +
                   std::to_string(count);
        }
    }
    engine::SettingsStore& store = engine::SettingsStore::Default();
    store.SetInt(GameConfig::CUR_GAME_LEVEL, options.levels->first);
    if (store.GetInt(GameConfig::CUR_MAX_LEVEL, 1) < options.levels->first) {
        store.SetInt(GameConfig::CUR_MAX_LEVEL, options.levels->first);
    }
    return std::nullopt;
}

Autoplay::Autoplay(engine::Engine& engine, AutoplayOptions options, std::ostream& out)
    : engine_(engine),
      options_(std::move(options)),
      out_(out),
      terminal_(&out == &std::cout && isatty(STDOUT_FILENO) == 1) {}

Autoplay::Playfield Autoplay::Find() const {
    const engine::Scene* scene = engine::Scene::Active();
    return {scene ? scene->FindObjectOfType<GameCore>() : nullptr,
            OpenPage<GameUIPage>(UIConst::UI_GAME_PAGE)};
}

bool Autoplay::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = engine::Time::GameTime() + seconds;
    while (!done()) {
        if (engine_.QuitRequested() || engine::Time::GameTime() >= end) {
            return false;
        }
        engine_.RunFrame();
    }
    return true;
}

int Autoplay::LastLevel() const {
    const GameLevelConfigRoot* table =
        GameConfig::HaveInstance() ? GameConfig::Instance()->GameLevelConfigData() : nullptr;
    const int count = table ? static_cast<int>(table->GameLevelConfig.size()) : 0;
    return options_.levels ? std::min(options_.levels->last, count) : count;
}

int Autoplay::Run() {
    const bool started = RunUntil(
        [this] { return Find().page != nullptr && GameConfig::Instance()->GameLevelConfigData(); },
        kLevelStartSeconds);
    const int first = started ? GameConfig::Instance()->CurGameLevel() : 1;
    const int last = started ? LastLevel() : 0;
    AutoplayReport report(options_.seed, std::max(0, last - first + 1));
    if (!started) {
        out_ << "autoplay: the game page never opened\n";
    }
    if (!Brix_Framework::AppConfig::isGravityInduction) {
        engine::Debug::LogWarning("autoplay: tilt steering is switched off; only the jets steer");
    }
    for (int level = first; started && level <= last; ++level) {
        const LevelResult result = PlayLevel(level);
        report.Add(result);
        if (terminal_) {
            out_ << "\r\033[K";
        }
        out_ << AutoplayReport::Line(result) << std::endl;
        if (!result.won || (level < last && !EnterNextLevel())) {
            break;
        }
    }
    out_ << '\n' << report.Summary();
    if (options_.report) {
        if (const auto written = report.Write(*options_.report); !written) {
            engine::Debug::LogError("autoplay: cannot write the report " +
                                    options_.report->string() + ": " + written.error);
            return 1;
        }
    }
    return report.AllWon() ? 0 : 1;
}

bool Autoplay::WaitForLevel(int level) {
    return RunUntil(
        [this, level] {
            StepGuide();
            const Playfield field = Find();
            return field.core && field.page && field.core->Config().level == level &&
                   !field.core->Rings().empty() &&
                   static_cast<int>(field.core->Rings().size()) == field.core->Config().ring_num;
        },
        kLevelStartSeconds);
}

// The first-play guide asks for each jet, then two buttons, a step at a time.
void Autoplay::StepGuide() {
    GuidePage* guide = OpenPage<GuidePage>(UIConst::UI_GUIDE_PAGE);
    GameUIPage* page = Find().page;
    const double now = engine::Time::GameTime();
    if (!guide || !page || now - lastGuideStep_ < kGuidePause) {
        return;
    }
    lastGuideStep_ = now;
    if (Shown(guide->left_guide)) {
        Click(page->left_btn);
    } else if (Shown(guide->right_guide)) {
        Click(page->right_Btn);
    } else if (Shown(guide->gravityGuide)) {
        Click(guide->nextBtn);
    } else {
        Click(guide->endGuideBtn);
    }
}

LevelResult Autoplay::PlayLevel(int level) {
    LevelResult result{.level = level};
    const double wallStart = WallSeconds();
    if (!WaitForLevel(level)) {
        result.wallSeconds = WallSeconds() - wallStart;
        return result;
    }
    const double start = engine::Time::GameTime();
    double nextProgress = start + kProgressEvery;
    AutoplayPilot pilot;
    lastPositions_.clear();
    result.won = RunUntil(
        [&] {
            if (PassPageShown()) {
                return true;
            }
            StepGuide();
            const Playfield field = Find();
            if (!field.core || !field.page) {
                return false;
            }
            Press(pilot.Decide(Observe(*field.core)), *field.page, result);
            if (terminal_ && engine::Time::GameTime() >= nextProgress) {
                nextProgress += kProgressEvery;
                result.gameSeconds = engine::Time::GameTime() - start;
                ShowProgress(result, *field.core);
            }
            return false;
        },
        options_.maxSeconds);
    result.gameSeconds = engine::Time::GameTime() - start;
    result.wallSeconds = WallSeconds() - wallStart;
    return result;
}

const FieldView& Autoplay::Observe(const GameCore& core) {
    // Filled in place: the lists keep their room from frame to frame.
    FieldView& view = view_;
    view.rings.clear();
    const double now = engine::Time::GameTime();
    // Rings move only in physics steps, and a frame may run none: a ring's pose is as old as the
    // last step, and a frame without one shows nothing new about its speed.
    const double step = engine::Time::FixedDeltaTime();
    const double posed = step > 0 ? std::floor(now / step + 1e-3) * step : now;
    const std::vector<RingController*> rings = core.Rings();
    const bool tracked = lastPositions_.size() == rings.size();
    const bool newPose = !tracked || posed > lastObserved_;
    const float dt = static_cast<float>(posed - lastObserved_);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const engine::Transform& transform = *rings[i]->GetTransform();
        const Vector2 position{transform.Position().x, transform.Position().y};
        RingView ring{.position = position,
                      .lean = 1 - std::abs(transform.Forward().y),
                      .settled = rings[i]->IsEnter()};
        if (tracked) {
            ring.velocity = newPose ? (position - lastPositions_[i]) / dt : lastVelocities_[i];
        }
        view.rings.push_back(ring);
    }
    if (newPose) {
        lastPositions_.clear();
        lastVelocities_.clear();
        for (const RingView& ring : view.rings) {
            lastPositions_.push_back(ring.position);
            lastVelocities_.push_back(ring.velocity);
        }
        lastObserved_ = posed;
    }
    ReadColumns(view.columns);
    view.ringOuterRadius = static_cast<float>(core.Config().ring_out_radius);
    view.ringInnerRadius = static_cast<float>(core.Config().ring_in_radius);
    view.steerAcceleration = kSteerPerStrength * GameConfig::Instance()->GravityValue();
    view.lift = engine::Physics::Gravity().y;
    view.time = static_cast<float>(now);
    return view;
}

void Autoplay::Press(const PilotCommand& command, GameUIPage& page, LevelResult& result) {
    engine::InputFeed::SetTilt(command.tilt.x, command.tilt.y);
    const engine::Ref<engine::Button>& jet =
        command.jet == Jet::Left ? page.left_btn : page.right_Btn;
    if (command.jet != Jet::None && Click(jet)) {
        ++result.jetPresses;
    }
}

bool Autoplay::PassPageShown() const {
    const GamePassPage* pass = OpenPage<GamePassPage>(UIConst::UI_GAME_PASS_PAGE);
    return pass && pass->result;
}

bool Autoplay::EnterNextLevel() {
    const double shown = engine::Time::GameTime();
    RunUntil([shown] { return engine::Time::GameTime() >= shown + kResultPause; }, kPageSeconds);
    GamePassPage* pass = OpenPage<GamePassPage>(UIConst::UI_GAME_PASS_PAGE);
    return pass && Click(pass->next_Btn);
}

void Autoplay::ShowProgress(const LevelResult& result, const GameCore& core) {
    int sitting = 0;
    const std::vector<RingController*> rings = core.Rings();
    for (const RingController* ring : rings) {
        sitting += ring->IsEnter() ? 1 : 0;
    }
    char line[128];
    std::snprintf(line, sizeof line, "\r\033[Klevel %2d  %6.1f game s  %d/%zu rings sit  %d jets",
                  result.level, result.gameSeconds, sitting, rings.size(), result.jetPresses);
    out_ << line << std::flush;
}
