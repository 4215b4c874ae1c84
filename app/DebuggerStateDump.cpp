#include "app/DebuggerStateDump.h"

#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "engine/core/Scene.h"
#include "framework/diag/Debugger.h"

namespace {

using nlohmann::json;

json Describe(const Brix_Framework::Debugger& debugger) {
    return {{"on", debugger.AllowDebugging},
            {"expanded", debugger.Expanded()},
            {"tab", Brix_Framework::DebugTypeName(debugger.SelectedTab())},
            {"fps", debugger.Fps()},
            {"counts",
             {{"info", debugger.InfoLogCount()},
              {"warning", debugger.WarningLogCount()},
              {"error", debugger.ErrorLogCount()},
              {"fatal", debugger.FatalLogCount()}}}};
}

}  // namespace

void AddDebuggerStateDump(ScriptRunner& runner) {
    runner.AddDumpExtender([](json& dump) {
        const engine::Scene* scene = engine::Scene::Active();
        const auto* debugger =
            scene ? scene->FindObjectOfType<Brix_Framework::Debugger>(true) : nullptr;
        dump["debugger"] = debugger ? Describe(*debugger) : json(nullptr);
    });
}
