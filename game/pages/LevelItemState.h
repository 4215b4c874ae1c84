#pragma once

// Where a level of the map stands for the player.
enum class LevelItemState {
    // Reached before and not the current level: selectable.
    Unlock = 0,
    // Beyond the highest level reached.
    Lock = 1,
    // The level being played.
    Current = 2,
};
