#include <iostream>

#include "app/AppSystems.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/DebugConsoleSwitch.h"
#include "app/DebuggerStateDump.h"
#include "app/GameStateDump.h"
#include "app/InputScriptCommands.h"
#include "app/ReplaySession.h"
#include "app/RunLimits.h"
#include "app/ScriptRunner.h"
#include "app/StartScene.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "framework/res/ResServerSetting.h"
#include "game/GameComponents.h"

namespace {

constexpr int kBadUsage = 2;
constexpr int kFailed = 1;

void ApplyFolders(const AppOptions& options) {
    if (options.dataDir) {
        engine::Application::SetPersistentDataPath(*options.dataDir);
    }
    if (options.content) {
        engine::Application::SetDataPath(*options.content);
    }
}

// A stored resource server makes the run update its content from there first.
void ApplyUpdateServer(const AppOptions& options) {
    if (options.updateUrl) {
        Brix_Framework::ResServerSetting::SetUrl(*options.updateUrl);
    }
    Brix_Framework::ResServerSetting::ApplyMode();
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto exitStatus = ParseCommandLine(argc, argv, options)) {
        return *exitStatus;
    }
    ScriptRunner script;
    AddInputScriptCommands(script);
    AddGameStateDump(script);
    AddDebuggerStateDump(script);
    if (options.script) {
        if (auto problem = script.Load(options.script->string())) {
            std::cerr << *problem << '\n';
            return kBadUsage;
        }
    }
    ReplaySession replay;
    if (auto problem = replay.Prepare(options, script)) {
        std::cerr << "ringtoss: " << *problem << '\n';
        return kBadUsage;
    }
    ApplyFolders(options);
    replay.RestoreSettings();
    ApplyUpdateServer(options);
    engine::Debug::SetEchoPlainMessages(options.verbose);
    if (options.autoplay) {
        if (auto problem = PrepareAutoplayProgress(options.autoplayOptions)) {
            std::cerr << "ringtoss: " << *problem << '\n';
            return kBadUsage;
        }
    }

    engine::Engine engine({.simulatedClock = options.headless,
                           .seed = replay.Seed(options.seed),
                           .clock = replay.Clock(options.headless)});
    AppSystems systems(engine, options.headless ? RunMode::Headless : RunMode::Windowed,
                       FramePacing::Paced, replay.Input());
    if (!systems.Started()) {
        std::cerr << "ringtoss: no window could be opened (see above); run with --headless to play "
                     "without a window and sound\n";
        return kFailed;
    }
    const std::unique_ptr<engine::FrameSystem> recordOrReplay = replay.Start(engine, options);
    RegisterAllComponents();
    const DebugConsoleSwitch console(engine, options.debugConsole);
    LoadStartScene();
    if (options.autoplay) {
        options.autoplayOptions.seed = options.seed;
        return Autoplay(engine, options.autoplayOptions, std::cout).Run();
    }

    // A replay without a script or limits lasts as long as the recorded run did.
    const bool bounded = options.script || options.seconds || options.frames;
    const RunLimits limits{options.seconds, bounded ? options.frames : replay.Frames()};
    script.Run(engine, limits);
    // A script alone decides how long the run is; limits, or no script at all, run on.
    if (!options.script || options.seconds || options.frames) {
        RunUntilStopped(engine, limits);
    }
    return script.Failed() ? kFailed : 0;
}
