#pragma once

// Makes every component class a prefab can name known by its name, from the engine's up to the
// game's: what a run, and every test that loads the real content, registers.
void RegisterAllComponents();

// Makes every game component known to prefabs by class name: the entry's own, and each game
// area's list.
void RegisterGameComponents();

// The playfield's components: GameCore, rings, bubbles and their helpers.
void RegisterPlayComponents();
// The pages' components.
void RegisterPagesComponents();
