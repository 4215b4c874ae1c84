#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "framework/core/MsgInterfaces.h"
#include "game/GameLevelConfig.h"

// A base for the flow of one game: start, win, loss, retreat, replay, finish and progress, each
// a step a game overrides. It also saves screen captures.
class GameFacade : public engine::Component,
                   public BrixMsg::IMsgSender,
                   public BrixMsg::IMsgReceiver {
    WRT_COMPONENT(GameFacade)
public:
    // Keeps the row being played; none is allowed (a replay before any start).
    virtual void StartGame(std::optional<GameLevelConfig> _config);
    // Announces the win and opens the result page with a won result.
    virtual void Success();
    // Opens the result page with a lost result.
    virtual void Failed();
    virtual void BackOff() {}
    // Finishes the current game and starts the same row again.
    virtual void Replay();
    virtual void GameFinish() {}
    virtual void SaveProgress(bool isSaveLocal) { (void)isSaveLocal; }
    virtual void LoadProgress() {}

    // At the end of this frame, saves the finished picture as PNG at `captFolder` + `fileName`
    // (joined as they are, no separator added), making the folder when it is missing.
    engine::Coroutine CaptureScreenshot(std::string captFolder, std::string fileName);

    const std::optional<GameLevelConfig>& CurLevelConfig() const { return curLevelConfig; }
    bool IsReplay() const { return isReplay; }

protected:
    std::optional<GameLevelConfig> curLevelConfig;
    bool isReplay = false;
    int gameType = 0;

private:
    void OpenResultPage(bool won);
};
