#pragma once

// Makes every game component known to prefabs by class name: the entry's own, and each game
// area's list.
void RegisterGameComponents();

// The playfield's components: GameCore, rings, bubbles and their helpers.
void RegisterPlayComponents();
// The pages' components.
void RegisterPagesComponents();
