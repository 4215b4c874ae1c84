#include "app/AppSystems.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/platform/Application.h"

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

}  // namespace

AppSystems::AppSystems(RunMode mode) {
    systems_.push_back(std::make_unique<InterruptWatch>());
    if (mode == RunMode::Windowed) {
        systems_.push_back(std::make_unique<FramePacer>());
    }
}

AppSystems::~AppSystems() {
    if (engine_) {
        for (const auto& system : systems_) {
            engine_->RemoveSystem(system.get());
        }
    }
}

void AppSystems::AttachTo(engine::Engine& engine) {
    engine_ = &engine;
    for (const auto& system : systems_) {
        engine.AddSystem(system.get());
    }
}
