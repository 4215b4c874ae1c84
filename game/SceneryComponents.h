#pragma once

// The scenery's components (fish, backdrop, water wave), the game facade and the help and
// rating pages, made known to prefabs by class name.
void RegisterSceneryComponents();
