#include "app/InputScriptCommands.h"

#include <filesystem>
#include <optional>
#include <string>

#include "app/NumberText.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/KeyCode.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ClickByName.h"

namespace {

using Arguments = ScriptCommand::Arguments;

// An argument its command's check has passed.
float CheckedFloat(const std::string& text) {
    return static_cast<float>(*ParseFiniteNumber(text, -1, 1));
}

// Both arguments numbers within [low, high]; returns what is wrong, or "".
std::string CheckPair(const Arguments& arguments, float low, float high) {
    for (const std::string& argument : arguments) {
        if (!ParseFiniteNumber(argument, low, high)) {
            return "expected numbers from " + std::to_string(int(low)) + " to " +
                   std::to_string(int(high)) + ", got '" + argument + "'";
        }
    }
    return "";
}

std::string CheckKeyName(const Arguments& arguments) {
    return engine::KeyCodeFromName(arguments[0]) ? "" : "unknown key name '" + arguments[0] + "'";
}

std::string CheckName(const Arguments& arguments) {
    return arguments[0].empty() ? "expected a name" : "";
}

// The capture is taken at the end of a frame, so the step runs that frame before the next
// line looks for the file.
void TakeScreenshot(ScriptRunner& runner, const std::string& path) {
    engine::RenderSystem* render = engine::RenderSystem::Current();
    if (!render) {
        runner.Fail("screenshot: nothing draws in this run");
        return;
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    render->CaptureScreenshot(path);
    const std::int64_t end = engine::Time::FrameCount() + 1;
    runner.RunFramesWhile([end] { return engine::Time::FrameCount() < end; });
    if (render->Backend().DrawsPixels() && !std::filesystem::exists(path)) {
        runner.Fail("screenshot: cannot write " + path);
    }
}

}  // namespace

void AddInputScriptCommands(ScriptRunner& runner) {
    runner.AddCommand(
        {"tap", 2, [](const Arguments& arguments) { return CheckPair(arguments, 0, 1); },
         [](ScriptRunner&, const Arguments& arguments) {
             engine::InputFeed::Tap(CheckedFloat(arguments[0]), CheckedFloat(arguments[1]));
         }});
    runner.AddCommand({"key", 1, CheckKeyName, [](ScriptRunner&, const Arguments& arguments) {
                           engine::InputFeed::KeyPress(*engine::KeyCodeFromName(arguments[0]));
                       }});
    runner.AddCommand(
        {"tilt", 2, [](const Arguments& arguments) { return CheckPair(arguments, -1, 1); },
         [](ScriptRunner&, const Arguments& arguments) {
             engine::InputFeed::SetTilt(CheckedFloat(arguments[0]), CheckedFloat(arguments[1]));
         }});
    runner.AddCommand({"press", 1, CheckName, [](ScriptRunner& runner, const Arguments& arguments) {
                           if (!engine::ClickByName(arguments[0])) {
                               runner.Fail("press: nothing to click named " + arguments[0]);
                           } else if (ReplayRecorder* recorder = ReplayRecorder::Current()) {
                               recorder->RecordClick(arguments[0]);
                           }
                       }});
    runner.AddCommand(
        {"screenshot", 1, CheckName, [](ScriptRunner& runner, const Arguments& arguments) {
             TakeScreenshot(runner, arguments[0]);
         }});
}
