#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/audio/AudioItem.h"
#include "framework/audio/AudioPreloadList.h"
#include "framework/core/MonoSingleton.h"

namespace Brix_Framework {

// Plays music and effects, each on its own pooled player (pool key "AudioItem"). Sounds come
// from the common audio archive, any archive a caller names, or the preload list loaded once at
// start-up. Two global factors, one for music and one for effects, scale every player.
class AudioManager : public MonoSingleton<AudioManager> {
    WRT_COMPONENT(AudioManager)
public:
    using Action = engine::Delegate<void()>;
    using ClipLoaded = engine::Delegate<void(std::shared_ptr<engine::AudioClip>)>;

    static inline float audioVolum = 1;
    static inline float bgmVolum = 1;
    // PlayBGM does nothing while this is false.
    static inline bool isPlayBGM = true;

    // The music players by the name of the clip they play.
    std::map<std::string, engine::Ref<AudioItem>> CurrentBGM;
    // Every player that is playing, music and effects.
    std::vector<engine::Ref<AudioItem>> AllAudioItem;
    // The player template, from the resources folder; none until it has arrived.
    engine::Ref<engine::GameObject> audioItem;
    // The clip list of the placed preload copy; none until it has arrived.
    engine::Ref<AudioPreloadList> preloadList;

    // Both the archive name and the folder of the common sounds.
    static std::string CommonAudioPath();

    void LoadPreloadAudioClip();
    void LoadAudioItem();

    // `_bgmName` is a full asset path; the music is stopped by its clip name.
    void PlayBGM(const std::string& _ab, const std::string& _bgmName, bool isAB = true,
                 float _volum = 1);
    // `_audioName` begins with "/" and names a sound of the common archive.
    void PlayCommonAudio(const std::string& _audioName, Action action = nullptr, bool isAB = true,
                         float _volum = 1);
    void PlayNormalAudio(const std::string& _ab, const std::string& _audioName,
                         Action action = nullptr, bool isAB = true, float _volum = 1);
    // Waits frame by frame for the player template, then loads the clip and plays it; a clip
    // that does not load plays nothing. A second looping play of a name already playing as
    // music replaces the first player.
    void PlayAudio(const std::string& _ab, const std::string& _audioName, bool isLoop,
                   Action action = nullptr, bool isAB = true, float _volum = 1);
    // An effect of the preload list, at once. Before the list and the player template have
    // arrived nothing plays, and the log says why.
    void PlayPreloadAudio(const std::string& _audioName, Action action = nullptr, float _volum = 1);
    // Stops the music playing under that clip name; other names change nothing.
    void StopAudio(const std::string& _audioName);
    void LoadAudio(const std::string& _ab, const std::string& _path, ClipLoaded _action,
                   bool _isAB);

    // Takes a player out of both lists; a player calls it when it goes back to the pool, so a
    // name never keeps pointing at a player that another sound has reused.
    void Forget(const AudioItem* item);

protected:
    void Init() override;
    void Destroy() override;

private:
    engine::Coroutine PlayAudioRoutine(std::string _ab, std::string _audioName, bool isLoop,
                                       Action action, bool isAB, float _volum);
    void OnPreloadPlaced(const std::string& assetName, engine::GameObject* copy);
    void OnAudioItemLoaded(std::shared_ptr<engine::Asset> asset);
    // A player from the pool, playing `clip` and entered in the lists; none without a template.
    AudioItem* StartPlayer(std::shared_ptr<engine::AudioClip> clip, bool isLoop, Action action,
                           float _volum);

    // Keeps the template's own scene alive for as long as it serves as the player template.
    std::shared_ptr<engine::Prefab> audioItemPrefab;
};

}  // namespace Brix_Framework
