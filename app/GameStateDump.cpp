#include "app/GameStateDump.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SettingsStore.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MonoSingleton.h"
#include "framework/ui/UIManager.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/RingController.h"

namespace {

using nlohmann::json;

json Vector(const engine::Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

json Managers() {
    json names = json::array();
    if (const engine::GameObject* root =
            engine::GameObject::Find(Brix_Framework::kSingletonRootName)) {
        for (const auto& component : root->Components()) {
            if (component.get() != root->GetTransform()) {  // placement, not a manager
                names.push_back(std::string(component->ClassName()));
            }
        }
    }
    return names;
}

// Read without creating the manager, so a dump never changes what it looks at.
json Pages() {
    json pages = json::array();
    if (!Brix_Framework::UIManager::HaveInstance()) {
        return pages;
    }
    for (const auto& [name, panel] : Brix_Framework::UIManager::Instance()->CurrentUIDic) {
        if (panel) {
            pages.push_back(
                {{"name", name}, {"active", panel->GetGameObject()->ActiveInHierarchy()}});
        }
    }
    return pages;
}

json Levels() {
    if (!GameConfig::HaveInstance()) {
        return nullptr;
    }
    const GameConfig& config = *GameConfig::Instance();
    return {{"current", config.CurGameLevel()},
            {"highest", config.CurMaxLevel()},
            {"guide", config.IsGuide()},
            {"gravityOn", config.IsGravity()}};
}

// What this run took from the stored settings (and what the settings page changed since).
json Switches() {
    json switches = {{"vibrate", Brix_Framework::AppConfig::isVibrate},
                     {"tiltSteering", Brix_Framework::AppConfig::isGravityInduction},
                     {"bgmVolume", Brix_Framework::AudioManager::bgmVolum},
                     {"effectVolume", Brix_Framework::AudioManager::audioVolum}};
    if (GameConfig::HaveInstance()) {
        switches["tiltStrength"] = GameConfig::Instance()->GravityValue();
    }
    return switches;
}

json Rings() {
    json rings = json::array();
    const engine::Scene* scene = engine::Scene::Active();
    const GameCore* core = scene ? scene->FindObjectOfType<GameCore>() : nullptr;
    if (!core) {
        return rings;
    }
    for (const RingController* ring : core->Rings()) {
        rings.push_back(
            {{"position", Vector(ring->GetTransform()->Position())}, {"settled", ring->IsEnter()}});
    }
    return rings;
}


}  // namespace

json StoredSettings() {
    constexpr std::string_view kIntKeys[] = {
        GameConfig::IS_GUIDE,    GameConfig::CUR_GAME_LEVEL, GameConfig::CUR_MAX_LEVEL,
        GameConfig::IS_EVALUATE, GameConfig::VIBRATE,        GameConfig::GRAVITY_INDUCTION};
    constexpr std::string_view kFloatKeys[] = {GameConfig::BGM_VOLUM, GameConfig::AUDIO_VOLUM,
                                               GameConfig::GRAVITY_VALUE};
    const engine::SettingsStore& store = engine::SettingsStore::Default();
    json settings = json::object();
    for (std::string_view key : kIntKeys) {
        if (store.HasKey(key)) {
            settings[std::string(key)] = store.GetInt(key);
        }
    }
    for (std::string_view key : kFloatKeys) {
        if (store.HasKey(key)) {
            settings[std::string(key)] = store.GetFloat(key);
        }
    }
    return settings;
}

void AddGameStateDump(ScriptRunner& runner) {
    runner.AddDumpExtender([](json& dump) {
        dump["managers"] = Managers();
        dump["pages"] = Pages();
        dump["level"] = Levels();
        dump["rings"] = Rings();
        dump["gravity"] = Vector(engine::Physics::Gravity());
        dump["settings"] = StoredSettings();
        dump["switches"] = Switches();
    });
}
