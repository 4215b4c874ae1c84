#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"

namespace engine {
namespace {

constexpr QualityLevel kLevels[] = {
    {.name = "Low", .renderScale = 0.5f, .antiAliasing = 1, .postEffects = false},
    {.name = "Medium", .renderScale = 0.75f, .antiAliasing = 1, .postEffects = true},
    {.name = "High", .renderScale = 1.0f, .antiAliasing = 1, .postEffects = true},
    {.name = "Ultra", .renderScale = 1.0f, .antiAliasing = 4, .postEffects = true},
};
constexpr int kDefaultLevel = 2;

int level = kDefaultLevel;
SettingsStore* boundStore = nullptr;

int Clamped(int index) {
    return std::clamp(index, 0, static_cast<int>(std::size(kLevels)) - 1);
}

}  // namespace

std::span<const QualityLevel> QualitySettings::Levels() {
    return kLevels;
}

int QualitySettings::DefaultLevel() {
    return kDefaultLevel;
}

int QualitySettings::GetQualityLevel() {
    return level;
}

const QualityLevel& QualitySettings::Current() {
    return kLevels[level];
}

void QualitySettings::SetQualityLevel(int index) {
    level = Clamped(index);
    if (boundStore && boundStore->GetInt(kSettingsKey, kDefaultLevel) != level) {
        boundStore->SetInt(kSettingsKey, level);
    }
}

void QualitySettings::UseStore(SettingsStore* store) {
    boundStore = store;
    if (store) {
        level = Clamped(store->GetInt(kSettingsKey, kDefaultLevel));
    }
}

}  // namespace engine
