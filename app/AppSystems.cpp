#include "app/AppSystems.h"

#include "app/ScreenshotHotkey.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/assets/AssetWorker.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/gui/GuiSystem.h"
#include "engine/net/WebTransfers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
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
    explicit InterruptWatch(engine::Engine& engine) : FrameSystem(engine) {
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
    using FrameSystem::FrameSystem;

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
    CatchUp(engine::Engine& engine, bool webRequests)
        : FrameSystem(engine), webRequests_(webRequests) {}
    void PollEvents() override {
        if (webRequests_) {
            engine::WebTransfers::FinishInFlight();
        }
        engine::AssetWorker::Instance().WaitUntilIdle();
    }

private:
    bool webRequests_;
};

// glibc serves a block of at least its threshold from a mapping of its own, and raises the
// threshold to the size of each such block freed, up to 32 MB: once the window's first buffers
// have come and gone, every picture and buffer the GL driver makes lands in the heap, whose
// holes are never given back (about 7 MB on the busiest level). A fixed threshold keeps big
// blocks in mappings, returned when freed. glibc then trims the heap's top whenever 128 KiB lie
// free there, and the software renderer's per-frame data would grow and shrink it every frame
// (tens of thousands of brk calls, the frame rate down by a fifth): the top may keep 64 MB.
void SteadyHeapForDrawing() {
    constexpr int kOwnMappingFrom = 128 * 1024;
    constexpr int kTopKept = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kTopKept);
}

engine::PlatformOptions PlatformOptionsFor(RunMode mode, InputSource input) {
    engine::PlatformOptions options =
        mode == RunMode::Headless ? engine::PlatformOptions::Headless() : engine::PlatformOptions{};
    options.deviceInput = input == InputSource::Devices;
    return options;
}

}  // namespace

// Each system joins the engine's frame as it is made (FrameSystem), so the order made here is the
// frame order.
AppSystems::AppSystems(engine::Engine& engine, RunMode mode, FramePacing pacing,
                       InputSource input) {
    if (mode == RunMode::Windowed) {
        SteadyHeapForDrawing();
    }
    interruptWatch_ = std::make_unique<InterruptWatch>(engine);
    catchUp_ = std::make_unique<CatchUp>(engine, mode == RunMode::Headless);
    platform_ = engine::PlatformSystem::Create(engine, PlatformOptionsFor(mode, input));
    if (!platform_) {
        return;
    }
    // Sound that goes nowhere needs no samples: clips keep only their length and format.
    engine::AudioClip::KeepSamples(mode != RunMode::Headless);
    audio_ = std::make_unique<engine::AudioSystem>(
        engine, engine::AudioSystem::CreateBackend(mode == RunMode::Headless));
    physics_ = std::make_unique<engine::PhysicsWorld>(engine);
    uiEvents_ = std::make_unique<engine::EventSystem>(engine);
    tweens_ = std::make_unique<engine::TweenSystem>(engine);
    engine::QualitySettings::UseStore(&engine::SettingsStore::Default());
    StartRendering(engine, mode);
    if (mode == RunMode::Windowed) {
        screenshotHotkey_ = std::make_unique<ScreenshotHotkey>(engine, *render_);
    }
    if (mode == RunMode::Windowed && pacing == FramePacing::Paced) {
        pacer_ = std::make_unique<FramePacer>(engine);
    }
}

// The members go in the reverse of the order they were made, each leaving the engine as it goes.
// Assets made after them (another run in the same process) keep their pixels and samples again.
AppSystems::~AppSystems() {
    engine::QualitySettings::UseStore(nullptr);
    engine::Texture2D::KeepPixels(true);
    engine::AudioClip::KeepSamples(true);
}

void AppSystems::StartRendering(engine::Engine& engine, RunMode mode) {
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
    // Pictures that nothing draws need no pixels: textures keep only their size.
    engine::Texture2D::KeepPixels(backend->DrawsPixels());
    // The GUI lays its frame out in the render step before the picture is drawn, so it is made
    // (and joins the frame) first; the render system's GUI pass then draws it.
    gui_ = std::make_unique<engine::GuiSystem>(engine);
    const bool drawsPixels = backend->DrawsPixels();
    render_ = std::make_unique<engine::RenderSystem>(engine, std::move(backend));
    // Nothing is shown and nothing in the run asks what would have been drawn: its frames are
    // not collected for drawing at all.
    render_->SetDrawing(drawsPixels);
    gui_->DrawIn(*render_);
    if (engine::Window* window = platform_->GetWindow()) {
        render_->SetPresenter([window] { window->SwapBuffers(); });
    }
}
