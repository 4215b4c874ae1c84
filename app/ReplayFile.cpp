#include "app/ReplayFile.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>

#include "app/NumberText.h"
#include "engine/platform/Application.h"

namespace {

using engine::InputEvent;
using engine::Vector2;

constexpr std::string_view kMagic = "ringtoss replay 1";

std::string Exact(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Pair(Vector2 value) {
    return Exact(value.x) + " " + Exact(value.y);
}

const char* UpDown(bool down) {
    return down ? "down" : "up";
}

std::string Tilt(const std::optional<engine::Vector3>& reading) {
    return reading ? Exact(reading->x) + " " + Exact(reading->y) + " " + Exact(reading->z) : "none";
}

std::string EventText(const InputEvent& event) {
    return std::visit(
        [&](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, engine::KeyEvent>) {
                return "key " + std::string(engine::KeyCodeName(e.key)) + " " + UpDown(e.down);
            } else if constexpr (std::is_same_v<E, engine::MouseButtonEvent>) {
                return "button " + std::to_string(e.button) + " " + UpDown(e.down) + " " +
                       Pair(e.position);
            } else if constexpr (std::is_same_v<E, engine::MouseMoveEvent>) {
                return "move " + Pair(e.position);
            } else if constexpr (std::is_same_v<E, engine::MouseWheelEvent>) {
                return "wheel " + Pair(e.delta);
            } else if constexpr (std::is_same_v<E, engine::TouchEvent>) {
                return "touch " + std::to_string(static_cast<int>(e.kind)) + " " +
                       std::to_string(e.fingerId) + " " + Pair(e.position);
            } else if constexpr (std::is_same_v<E, engine::GamepadButtonEvent>) {
                return "pad-button " + std::to_string(e.pad) + " " +
                       std::to_string(static_cast<int>(e.button)) + " " + UpDown(e.down);
            } else if constexpr (std::is_same_v<E, engine::GamepadStickEvent>) {
                return "pad-stick " + std::to_string(e.pad) + " " + Exact(e.leftStick.x) + " " +
                       Exact(e.leftStick.y);
            } else if constexpr (std::is_same_v<E, engine::GamepadRemovedEvent>) {
                return "pad-removed " + std::to_string(e.pad);
            } else if constexpr (std::is_same_v<E, engine::AccelerationEvent>) {
                return "sensor " + Tilt(e.reading);
            } else if constexpr (std::is_same_v<E, engine::SimulatedTiltEvent>) {
                return "tilt " + Tilt(e.reading);
            } else if constexpr (std::is_same_v<E, engine::TextEvent>) {
                return "text " + nlohmann::json(e.utf8).dump();
            } else {
                static_assert(std::is_same_v<E, engine::ReleaseAllEvent>);
                return "release-all";
            }
        },
        event);
}

// Reads the words of one record line; every getter fails the whole line on a bad word.
class Words {
public:
    explicit Words(const std::string& rest) : in_(rest) {}

    std::string Word() {
        std::string word;
        ok_ = ok_ && static_cast<bool>(in_ >> word);
        return word;
    }
    double Number() {
        const auto value = ParseFiniteNumber(Word(), -1e300, 1e300);
        ok_ = ok_ && value.has_value();
        return value.value_or(0);
    }
    int Whole() { return static_cast<int>(Number()); }
    bool Down() {
        const std::string word = Word();
        ok_ = ok_ && (word == "down" || word == "up");
        return word == "down";
    }
    Vector2 Position() {
        const double fx = Number();
        const double fy = Number();
        return {static_cast<float>(fx), static_cast<float>(fy)};
    }
    std::optional<engine::Vector3> Reading() {
        const std::string first = Word();
        if (first == "none") {
            return std::nullopt;
        }
        const auto x = ParseFiniteNumber(first, -1e300, 1e300);
        ok_ = ok_ && x.has_value();
        const double y = Number();
        const double z = Number();
        return engine::Vector3(static_cast<float>(x.value_or(0)), static_cast<float>(y),
                               static_cast<float>(z));
    }
    std::string Rest() {
        std::string rest;
        std::getline(in_ >> std::ws, rest);
        return rest;
    }
    bool Ok() const { return ok_; }

private:
    std::istringstream in_;
    bool ok_ = true;
};

std::optional<InputEvent> ReadEvent(const std::string& what, Words& words) {
    if (what == "key") {
        const auto key = engine::KeyCodeFromName(words.Word());
        const bool down = words.Down();
        return key ? std::optional<InputEvent>(engine::KeyEvent{*key, down}) : std::nullopt;
    }
    if (what == "button") {
        const int button = words.Whole();
        const bool down = words.Down();
        return engine::MouseButtonEvent{button, down, words.Position()};
    }
    if (what == "move") {
        return engine::MouseMoveEvent{words.Position()};
    }
    if (what == "wheel") {
        return engine::MouseWheelEvent{words.Position()};
    }
    if (what == "touch") {
        const auto kind = static_cast<engine::TouchEvent::Kind>(words.Whole());
        const int finger = words.Whole();
        return engine::TouchEvent{kind, finger, words.Position()};
    }
    if (what == "pad-button") {
        const int pad = words.Whole();
        const auto button = static_cast<engine::GamepadButton>(words.Whole());
        return engine::GamepadButtonEvent{pad, button, words.Down()};
    }
    if (what == "pad-stick") {
        const int pad = words.Whole();
        const double x = words.Number();
        return engine::GamepadStickEvent{
            pad, Vector2(static_cast<float>(x), static_cast<float>(words.Number()))};
    }
    if (what == "pad-removed") {
        return engine::GamepadRemovedEvent{words.Whole()};
    }
    if (what == "sensor") {
        return engine::AccelerationEvent{words.Reading()};
    }
    if (what == "tilt") {
        return engine::SimulatedTiltEvent{words.Reading()};
    }
    if (what == "text") {
        const auto text = nlohmann::json::parse(words.Rest(), nullptr, false);
        return text.is_string()
                   ? std::optional<InputEvent>(engine::TextEvent{text.get<std::string>()})
                   : std::nullopt;
    }
    if (what == "release-all") {
        return engine::ReleaseAllEvent{};
    }
    return std::nullopt;
}

std::optional<ReplayRecord> ReadRecord(const std::string& line) {
    Words words(line);
    const auto frame = ParseWholeNumber(words.Word(), 0, std::numeric_limits<std::int64_t>::max());
    const std::string what = words.Word();
    if (!frame || !words.Ok()) {
        return std::nullopt;
    }
    ReplayRecord record{.frame = *frame};
    if (what == "click") {
        record.kind = ReplayRecord::Kind::Click;
        record.name = words.Rest();
        return record.name.empty() ? std::nullopt : std::optional(record);
    }
    if (what == "pause") {
        record.kind = ReplayRecord::Kind::Pause;
        record.paused = words.Whole() == 1;
    } else if (what == "clock") {
        record.kind = ReplayRecord::Kind::Clock;
        record.clock = words.Number();
    } else if (what == "end") {
        record.kind = ReplayRecord::Kind::End;
    } else if (auto event = ReadEvent(what, words)) {
        record.event = std::move(*event);
    } else {
        return std::nullopt;
    }
    return words.Ok() ? std::optional(record) : std::nullopt;
}

bool ReadHeaderLine(const std::string& line, ReplayHeader& header) {
    const auto blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (name == "version") {
        header.version = value;
    } else if (name == "seed") {
        const auto seed = ParseWholeNumber(value, 0, std::numeric_limits<std::int64_t>::max());
        header.seed = static_cast<std::uint64_t>(seed.value_or(0));
        return seed.has_value();
    } else if (name == "clock") {
        header.recordedClock = value == "recorded";
        return value == "recorded" || value == "simulated";
    } else if (name == "settings") {
        header.settings = nlohmann::json::parse(value, nullptr, false);
        return header.settings.is_object();
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string ReplayFile::ThisVersion() {
    return engine::Application::ProductName() + " " + engine::Application::Version() + " (" +
           engine::Application::EngineVersion() + ")";
}

std::string ReplayFile::HeaderText(const ReplayHeader& header) {
    return std::string(kMagic) + "\nversion " + header.version + "\nseed " +
           std::to_string(header.seed) + "\nclock " +
           (header.recordedClock ? "recorded" : "simulated") + "\nsettings " +
           header.settings.dump() + "\n";
}

std::string ReplayFile::RecordText(const ReplayRecord& record) {
    std::string text = std::to_string(record.frame) + " ";
    switch (record.kind) {
        case ReplayRecord::Kind::Event:
            return text + EventText(record.event) + "\n";
        case ReplayRecord::Kind::Click:
            return text + "click " + record.name + "\n";
        case ReplayRecord::Kind::Pause:
            return text + "pause " + (record.paused ? "1" : "0") + "\n";
        case ReplayRecord::Kind::Clock:
            return text + "clock " + Exact(record.clock) + "\n";
        case ReplayRecord::Kind::End:
            break;
    }
    return text + "end\n";
}

std::optional<ReplayFile::Contents> ReplayFile::Read(const std::filesystem::path& path,
                                                     std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kMagic) {
        problem = path.string() + ": not a ringtoss replay";
        return std::nullopt;
    }
    Contents contents;
    int number = 1;
    std::int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        const bool header = line[0] < '0' || line[0] > '9';
        if (header ? !ReadHeaderLine(line, contents.header) : false) {
            problem = path.string() + ":" + std::to_string(number) + ": damaged header line";
            return std::nullopt;
        }
        if (header) {
            continue;
        }
        auto record = ReadRecord(line);
        // Records come in frame order; a line cut short by a crash ends the recording there.
        if (!record || record->frame < lastFrame) {
            break;
        }
        lastFrame = record->frame;
        contents.records.push_back(std::move(*record));
    }
    if (contents.header.version != ThisVersion()) {
        problem =
            path.string() + " was recorded by " +
            (contents.header.version.empty() ? "an unknown version" : contents.header.version) +
            "; this is " + ThisVersion() + ", and a replay plays only in the version that made it";
        return std::nullopt;
    }
    return contents;
}

InputEvent ScalePositions(InputEvent event, float sx, float sy) {
    const auto scale = [sx, sy](Vector2& position) {
        position = {position.x * sx, position.y * sy};
    };
    if (auto* button = std::get_if<engine::MouseButtonEvent>(&event)) {
        scale(button->position);
    } else if (auto* move = std::get_if<engine::MouseMoveEvent>(&event)) {
        scale(move->position);
    } else if (auto* touch = std::get_if<engine::TouchEvent>(&event)) {
        scale(touch->position);
    }
    return event;
}
