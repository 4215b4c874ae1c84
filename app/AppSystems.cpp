#include "app/AppSystems.h"

#include "app/ScreenshotHotkey.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/assets/AssetWorker.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/net/WebTransfers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

// Ctrl-C or a polite kill ends the run at the next frame, so the log and the settings close
// cleanly instead of dying mid-write.
class InterruptWatch final : public engine::FrameSystem {
public:
    InterruptWatch() {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }
    ~InterruptWatch() override {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
    void PollEvents() override {
        if (interrupted) {
            engine::Application::Quit();
        }
    }
};

// Holds a windowed run to 60 frames a second until a display's vertical sync paces it.
class FramePacer final : public engine::FrameSystem {
public:
    void EndFrame() override {
        using namespace std::chrono;
        constexpr auto kFrame = duration_cast<steady_clock::duration>(duration<double>(1.0 / 60.0));
        next_ = std::max(next_ + kFrame, steady_clock::now() - kFrame);
        std::this_thread::sleep_until(next_);
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// A load or a web request would finish after a number of frames that depends on the machine (on
// the simulated clock a frame takes no real time at all). Runs let the asset worker catch up
// before each frame instead: a load then completes at the first frame after it was asked for,
// every run, so that a recorded session plays back frame for frame. The content is small; the
// wait is short. Headless runs wait for the requests in flight too; a window never stalls on the
// network.
class CatchUp final : public engine::FrameSystem {
public:
    explicit CatchUp(bool webRequests) : webRequests_(webRequests) {}
    void PollEvents() override {
        if (webRequests_) {
            engine::WebTransfers::FinishInFlight();
        }
        engine::AssetWorker::Instance().WaitUntilIdle();
    }

private:
    bool webRequests_;
};

engine::PlatformOptions PlatformOptionsFor(RunMode mode, InputSource input) {
    engine::PlatformOptions options = mode == RunMode::Headless
                                          ? engine::PlatformOptions::Headless()
                                          : engine::PlatformOptions{};
    options.deviceInput = input == InputSource::Devices;
    return options;
}

}  // namespace

AppSystems::AppSystems(engine::Engine& engine, RunMode mode, InputSource input)
    : engine_(engine) {
    interruptWatch_ = std::make_unique<InterruptWatch>();
    Join(interruptWatch_.get());
    catchUp_ = std::make_unique<CatchUp>(mode == RunMode::Headless);
    Join(catchUp_.get());
    // The platform, sound and physics systems join the engine themselves when made.
    platform_ = engine::PlatformSystem::Create(engine, PlatformOptionsFor(mode, input));
    if (!platform_) {
        return;
    }
    audio_ = std::make_unique<engine::AudioSystem>(
        engine, engine::AudioSystem::CreateBackend(mode == RunMode::Headless));
    physics_ = std::make_unique<engine::PhysicsWorld>(engine);
    uiEvents_ = std::make_unique<engine::EventSystem>();
    Join(uiEvents_.get());
    tweens_ = std::make_unique<engine::TweenSystem>();
    Join(tweens_.get());
    StartRendering(mode);
    if (mode == RunMode::Windowed) {
        screenshotHotkey_ = std::make_unique<ScreenshotHotkey>(*render_);
        Join(screenshotHotkey_.get());
        pacer_ = std::make_unique<FramePacer>();
        Join(pacer_.get());
    }
}

AppSystems::~AppSystems() {
    for (auto system = joined_.rbegin(); system != joined_.rend(); ++system) {
        engine_.RemoveSystem(*system);
    }
}

void AppSystems::StartRendering(RunMode mode) {
    std::unique_ptr<engine::RenderBackend> backend;
    if (mode == RunMode::Windowed) {
        backend = engine::GlRenderer::Create();
        if (!backend) {
            engine::Debug::LogWarning("AppSystems: no OpenGL 3.3 context; nothing is drawn");
        }
    }
    if (!backend) {
        backend = std::make_unique<engine::NullRenderer>();
    }
    render_ = std::make_unique<engine::RenderSystem>(std::move(backend));
    if (engine::Window* window = platform_->GetWindow()) {
        render_->SetPresenter([window] { window->SwapBuffers(); });
    }
    Join(render_.get());
}

void AppSystems::Join(engine::FrameSystem* system) {
    engine_.AddSystem(system);
    joined_.push_back(system);
}
