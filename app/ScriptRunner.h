#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunLimits.h"
#include "engine/core/Engine.h"

class ScriptRunner;

// One command a script may use. Modules add their own (tap, press, key, tilt, screenshot...)
// through ScriptRunner::AddCommand before the script is read.
struct ScriptCommand {
    using Arguments = std::vector<std::string>;

    std::string name;
    std::size_t argumentCount = 0;
    // Checks the arguments while the script is read; returns what is wrong, or "" when fine.
    std::function<std::string(const Arguments&)> check;
    // Performs the step; may run frames through ScriptRunner::RunFramesWhile.
    std::function<void(ScriptRunner&, const Arguments&)> run;
};

// A parsed script line.
struct ScriptStep {
    int line = 0;
    std::string command;
    ScriptCommand::Arguments arguments;
};

// Runs a line-based script of input and checks against the engine: one command and its
// arguments a line, separated by blanks ("double quotes" keep blanks in an argument); `#` starts
// a comment. The whole script is read and checked before the first step runs, so a mistake on
// the last line costs no run.
class ScriptRunner {
public:
    using DumpExtender = std::function<void(nlohmann::json& dump)>;

    // With the built-in commands: wait SECONDS, frames N, dump FILE, quit.
    ScriptRunner();

    void AddCommand(ScriptCommand command);
    // Called for every dump, so a layer above can add its own state.
    void AddDumpExtender(DumpExtender extender);

    // Reads the script; on a mistake returns "FILE:LINE: message" and keeps no steps.
    std::optional<std::string> Parse(std::string_view text, std::string_view fileName);
    std::optional<std::string> Load(const std::string& path);
    const std::vector<ScriptStep>& Steps() const { return steps_; }

    // Runs the steps in order until the last, a quit, or the limits.
    void Run(engine::Engine& engine, const RunLimits& limits);

    // For commands: frames while `keepGoing` holds, the run has not quit and the limits allow.
    void RunFramesWhile(const std::function<bool()>& keepGoing);
    engine::Engine& Engine() { return *engine_; }
    // A step that could not do its work; the run goes on and ends with a failure status.
    void Fail(const std::string& message);
    bool Failed() const { return failed_; }

    // The state dump: frame, game and real time, and every object of the active scene by path
    // with its flags.
    nlohmann::json Dump() const;

private:
    std::optional<std::string> ParseLine(std::string_view line, int number);
    void AddBuiltInCommands();
    bool Stopped() const;

    std::map<std::string, ScriptCommand, std::less<>> commands_;
    std::vector<DumpExtender> dumpExtenders_;
    std::vector<ScriptStep> steps_;
    engine::Engine* engine_ = nullptr;
    RunLimits limits_;
    bool failed_ = false;
};
