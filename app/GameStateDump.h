#pragma once

#include <nlohmann/json.hpp>

class ScriptRunner;

// The game's keys in the settings store, by key, as they are now.
nlohmann::json StoredSettings();

// Adds the game's state to every script dump: the managers on "MonoSingletonRoot" in creation
// order, the open pages, the levels, the run's switches and volumes, the rings of the level being
// played, the gravity and the stored settings.
void AddGameStateDump(ScriptRunner& runner);
