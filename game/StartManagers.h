#pragma once

// Declares the managers the entry creates when the first scene starts, in their creation order:
// GameConfig, AssetBundlesManager, AudioManager, UIManager. Declaring again changes nothing.
void DeclareStartManagers();
