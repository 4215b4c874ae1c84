#pragma once

#include <span>
#include <string_view>

namespace engine {

class SettingsStore;

// One named graphics quality level and what it changes in the picture.
struct QualityLevel {
    std::string_view name;
    // Cameras draw at this fraction of their pixels, scaled up to the window (page canvases
    // and the GUI stay at the window's own pixels).
    float renderScale = 1;
    // Samples per pixel of a camera's picture; 1 draws without multisampling.
    int antiAliasing = 1;
    // Whether cameras run their post effects (the water ripple over the playfield).
    bool postEffects = true;
};

// The graphics quality levels, lowest first, and the one in use. A change applies from the
// next frame drawn. With a settings store bound, the level is read from it and every change is
// written to it under kSettingsKey.
class QualitySettings {
public:
    static constexpr std::string_view kSettingsKey = "QualityLevel";

    static std::span<const QualityLevel> Levels();
    // The level in use when nothing was chosen: the highest without multisampling.
    static int DefaultLevel();

    static int GetQualityLevel();
    static const QualityLevel& Current();
    // Out-of-range indices go to the nearest level.
    static void SetQualityLevel(int index);
    static void IncreaseLevel() { SetQualityLevel(GetQualityLevel() + 1); }
    static void DecreaseLevel() { SetQualityLevel(GetQualityLevel() - 1); }

    // Takes the stored level from `store` (a stored index out of range is clamped) and keeps it
    // there from now on; null stops storing and leaves the level as it is.
    static void UseStore(SettingsStore* store);
};

}  // namespace engine
