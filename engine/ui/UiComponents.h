#pragma once

namespace engine {

// Registers the UI's component classes with the component registry, so prefabs can name them.
void RegisterUiComponents();

}  // namespace engine
