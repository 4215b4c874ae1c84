#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutoplayPilot.h"
#include "app/AutoplayReport.h"
#include "engine/core/Engine.h"

class GameCore;
class GameUIPage;

struct LevelRange {
    int first = 1;
    int last = 1;
};

// "A-B" or "A" with 1 <= A <= B; nothing for anything else.
std::optional<LevelRange> ParseLevelRange(std::string_view text);

struct AutoplayOptions {
    std::optional<LevelRange> levels;
    // Game seconds a level may take before it counts as lost.
    double maxSeconds = 180;
    std::optional<std::filesystem::path> report;
    std::uint64_t seed = 0;
};

// Makes the stored progress start at the first level asked for; call before the game starts.
// A range outside the packed level table is refused, with what is wrong, and nothing is stored.
std::optional<std::string> PrepareAutoplayProgress(const AutoplayOptions& options);

// Plays the game's levels in order with a player's inputs only: the jet buttons (clicked, so the
// page's own handlers run), the guide's buttons, the result page's next button and the tilt.
// It looks at the rings and columns as a player sees them and never moves a ring itself.
class Autoplay {
public:
    Autoplay(engine::Engine& engine, AutoplayOptions options, std::ostream& out);

    // Plays every level asked for, stopping at the first lost one; 0 when every level was won.
    int Run();

private:
    struct Playfield {
        GameCore* core = nullptr;
        GameUIPage* page = nullptr;
    };

    Playfield Find() const;
    bool WaitForLevel(int level);
    LevelResult PlayLevel(int level);
    // What the player sees this frame; valid until the next call.
    const FieldView& Observe(const GameCore& core);
    void Press(const PilotCommand& command, GameUIPage& page, LevelResult& result);
    bool PassPageShown() const;
    bool EnterNextLevel();
    void StepGuide();
    void ShowProgress(const LevelResult& result, const GameCore& core);
    // Frames until `done` holds or `seconds` of game time have passed; false on a timeout or quit.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    int LastLevel() const;

    engine::Engine& engine_;
    AutoplayOptions options_;
    std::ostream& out_;
    bool terminal_ = false;
    FieldView view_;
    std::vector<engine::Vector2> lastPositions_;
    std::vector<engine::Vector2> lastVelocities_;
    double lastObserved_ = 0;
    double lastGuideStep_ = -1;
};
