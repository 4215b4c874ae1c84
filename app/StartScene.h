#pragma once

#include <string_view>

// The first scene: the resources folder's "Scenes/Main" prefab, whose root's children (the main
// camera, "UIRoot" with its page layers, the entry) become the live scene's root objects in
// their order. The entry comes last, so everything it looks for is already placed.
inline constexpr std::string_view kStartSceneName = "Scenes/Main";

// False, with an error in the log, when the scene is missing or broken; the run then stays empty.
bool LoadStartScene();
