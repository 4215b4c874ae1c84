#include "app/ScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace {

using Arguments = ScriptCommand::Arguments;

const std::vector<std::unique_ptr<engine::GameObject>> kNoObjects;

// Splits a line into words; "double quotes" keep blanks inside a word, `#` outside quotes ends
// the line. Returns what is wrong with the line, or "" when it is fine.
std::string SplitWords(std::string_view line, std::vector<std::string>& words) {
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return "unterminated quote";
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return "";
}

std::string CheckSeconds(const Arguments& arguments) {
    return CheckNumber(arguments[0], kSecondsRule);
}

std::string CheckFrameCount(const Arguments& arguments) {
    return CheckNumber(arguments[0], kFrameCountRule);
}

std::string CheckFileName(const Arguments& arguments) {
    return arguments[0].empty() ? "expected a file name" : "";
}

std::string Plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

ScriptRunner::ScriptRunner() {
    AddBuiltInCommands();
}

void ScriptRunner::AddCommand(ScriptCommand command) {
    std::string name = command.name;
    commands_[std::move(name)] = std::move(command);
}

void ScriptRunner::AddDumpExtender(DumpExtender extender) {
    dumpExtenders_.push_back(std::move(extender));
}

void ScriptRunner::AddBuiltInCommands() {
    AddCommand({"wait", 1, CheckSeconds, [](ScriptRunner& runner, const Arguments& arguments) {
                    constexpr double kSlack = 1e-4;
                    const double end = engine::Time::GameTime() + *ParseFiniteNumber(arguments[0], kSecondsRule);
                    runner.RunFramesWhile(
                        [end] { return engine::Time::GameTime() < end - kSlack; });
                }});
    AddCommand({"frames", 1, CheckFrameCount, [](ScriptRunner& runner, const Arguments& arguments) {
                    const std::int64_t end =
                        engine::Time::FrameCount() + *ParseWholeNumber(arguments[0], kFrameCountRule);
                    runner.RunFramesWhile([end] { return engine::Time::FrameCount() < end; });
                }});
    AddCommand({"dump", 1, CheckFileName, [](ScriptRunner& runner, const Arguments& arguments) {
                    const auto written =
                        engine::AtomicFile::Write(arguments[0], runner.Dump().dump(2) + "\n");
                    if (!written) {
                        runner.Fail("dump: cannot write " + arguments[0] + ": " + written.error);
                    }
                }});
    AddCommand(
        {"quit", 0, nullptr, [](ScriptRunner&, const Arguments&) { engine::Application::Quit(); }});
}

std::optional<std::string> ScriptRunner::ParseLine(std::string_view line, int number) {
    std::vector<std::string> words;
    if (std::string problem = SplitWords(line, words); !problem.empty()) {
        return problem;
    }
    if (words.empty()) {
        return std::nullopt;
    }
    const auto command = commands_.find(words.front());
    if (command == commands_.end()) {
        return "unknown command '" + words.front() + "'";
    }
    Arguments arguments(words.begin() + 1, words.end());
    if (arguments.size() != command->second.argumentCount) {
        return "'" + command->first + "' takes " +
               Plural(command->second.argumentCount, "argument") + ", got " +
               std::to_string(arguments.size());
    }
    if (command->second.check) {
        if (std::string problem = command->second.check(arguments); !problem.empty()) {
            return command->first + ": " + problem;
        }
    }
    steps_.push_back({number, command->first, std::move(arguments)});
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::Parse(std::string_view text, std::string_view fileName) {
    steps_.clear();
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto problem = ParseLine(line, number)) {
            steps_.clear();
            return std::string(fileName) + ":" + std::to_string(number) + ": " + *problem;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return path + ": cannot read the script";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

bool ScriptRunner::Stopped() const {
    return engine_->QuitRequested() || limits_.Reached(*engine_);
}

void ScriptRunner::RunFramesWhile(const std::function<bool()>& keepGoing) {
    while (!Stopped() && keepGoing()) {
        engine_->RunFrame();
    }
}

void ScriptRunner::Run(engine::Engine& engine, const RunLimits& limits) {
    engine_ = &engine;
    limits_ = limits;
    for (const ScriptStep& step : steps_) {
        if (Stopped()) {
            break;
        }
        commands_.at(step.command).run(*this, step.arguments);
    }
}

void ScriptRunner::Fail(const std::string& message) {
    failed_ = true;
    engine::Debug::LogError("script: " + message);
}

nlohmann::json ScriptRunner::Dump() const {
    nlohmann::json objects = nlohmann::json::array();
    const engine::Scene* scene = engine::Scene::Active();
    for (const auto& object : scene ? scene->Objects() : kNoObjects) {
        if (object->IsDestroyPending()) {
            continue;
        }
        objects.push_back({{"path", object->Path()},
                           {"activeSelf", object->ActiveSelf()},
                           {"activeInHierarchy", object->ActiveInHierarchy()}});
    }
    nlohmann::json dump = {{"frame", engine::Time::FrameCount()},
                           {"gameTime", engine::Time::GameTime()},
                           {"realTime", engine::Time::RealtimeSinceStartup()},
                           {"objects", std::move(objects)}};
    for (const DumpExtender& extend : dumpExtenders_) {
        extend(dump);
    }
    return dump;
}
