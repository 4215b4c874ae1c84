#pragma once

#include "engine/core/Component.h"
#include "framework/core/MsgInterfaces.h"

namespace Brix_Framework::Game {

// The first scene's entry: prepares the device, clears old screen captures, creates the start-up
// managers and opens the logo page once the UI table has arrived.
class GameEnter : public engine::Component, public BrixMsg::IMsgReceiver {
    WRT_COMPONENT(GameEnter)

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void StartManager();
    void DeleteOldFile();
    void LoadedUIConfig(BrixMsg::IMsgParam* obj);
    void LoadLogoPage();
    void OnClickPlayed();
};

}  // namespace Brix_Framework::Game
