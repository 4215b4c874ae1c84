#include "framework/audio/AudioManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameObjectPool.h"
#include "framework/res/AssetBundlesManager.h"

namespace Brix_Framework {
namespace {

constexpr std::string_view kPoolKey = "AudioItem";
const std::string kAudioItemTemplate = "Assets/Resources/AudioItem.prefab";

}  // namespace

std::string AudioManager::CommonAudioPath() {
    return AppConfig::ResPath + "/CommonAudio";
}

void AudioManager::Init() {
    LoadPreloadAudioClip();
    LoadAudioItem();
}

void AudioManager::Destroy() {
    CurrentBGM.clear();
}

void AudioManager::LoadPreloadAudioClip() {
    if (AssetBundlesManager* loader = AssetBundlesManager::Instance()) {
        loader->LoadInstantiateGameObject(CommonAudioPath(),
                                          CommonAudioPath() + "/AudioPreload.prefab",
                                          BIND(this, &AudioManager::OnPreloadPlaced), true);
    }
}

void AudioManager::OnPreloadPlaced(const std::string& assetName, engine::GameObject* copy) {
    AudioPreloadList* list = copy ? copy->GetComponent<AudioPreloadList>() : nullptr;
    if (!list) {
        engine::Debug::LogWarning("AudioManager: " + assetName +
                                  " carries no AudioPreloadList; preloaded sounds stay silent");
        return;
    }
    // Kept with the managers, so a change of scene does not take the clips away.
    copy->GetTransform()->SetParent(GetTransform(), false);
    preloadList = list;
}

void AudioManager::LoadAudioItem() {
    if (AssetBundlesManager* loader = AssetBundlesManager::Instance()) {
        loader->LoadAsset("", kAudioItemTemplate, BIND(this, &AudioManager::OnAudioItemLoaded),
                          false);
    }
}

void AudioManager::OnAudioItemLoaded(std::shared_ptr<engine::Asset> asset) {
    auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
    if (!prefab || !prefab->Root()) {
        engine::Debug::LogWarning("AudioManager: " + kAudioItemTemplate +
                                  " is not a player template; no sound can play");
        return;
    }
    audioItem = prefab->Root();
    audioItemPrefab = std::move(prefab);
}

void AudioManager::PlayBGM(const std::string& _ab, const std::string& _bgmName, bool isAB,
                           float _volum) {
    if (isPlayBGM) {
        PlayAudio(_ab, _bgmName, true, nullptr, isAB, _volum);
    }
}

void AudioManager::PlayCommonAudio(const std::string& _audioName, Action action, bool isAB,
                                   float _volum) {
    PlayAudio(CommonAudioPath(), CommonAudioPath() + _audioName, false, std::move(action), isAB,
              _volum);
}

void AudioManager::PlayNormalAudio(const std::string& _ab, const std::string& _audioName,
                                   Action action, bool isAB, float _volum) {
    PlayAudio(_ab, _audioName, false, std::move(action), isAB, _volum);
}

void AudioManager::PlayAudio(const std::string& _ab, const std::string& _audioName, bool isLoop,
                             Action action, bool isAB, float _volum) {
    StartCoroutine(PlayAudioRoutine(_ab, _audioName, isLoop, std::move(action), isAB, _volum));
}

engine::Coroutine AudioManager::PlayAudioRoutine(std::string _ab, std::string _audioName,
                                                 bool isLoop, Action action, bool isAB,
                                                 float _volum) {
    while (!audioItem) {
        co_await engine::NextFrame{};
    }
    LoadAudio(
        _ab, _audioName,
        [self = engine::Ref<AudioManager>(this), isLoop, action,
         _volum](std::shared_ptr<engine::AudioClip> clip) {
            if (self) {
                self->StartPlayer(std::move(clip), isLoop, action, _volum);
            }
        },
        isAB);
}

AudioItem* AudioManager::StartPlayer(std::shared_ptr<engine::AudioClip> clip, bool isLoop,
                                     Action action, float _volum) {
    if (!audioItem) {
        return nullptr;
    }
    if (isLoop) {
        // One player per music name: the one already playing it gives way.
        StopAudio(clip->Name());
    }
    engine::GameObject* player =
        GameObjectPool::Instance()->CreateObject(kPoolKey, audioItem.Get(), nullptr);
    AudioItem* item = player ? player->GetComponent<AudioItem>() : nullptr;
    if (!item) {
        engine::Debug::LogError("AudioManager: the player template carries no AudioItem");
        if (player) {
            GameObjectPool::Instance()->CollectObject(player);
        }
        return nullptr;
    }
    // Entered before it plays, so that however early it ends it leaves the lists again.
    if (isLoop) {
        CurrentBGM[clip->Name()] = item;
    }
    AllAudioItem.emplace_back(item);
    item->Play(std::move(clip), isLoop, _volum, std::move(action));
    return item;
}

void AudioManager::PlayPreloadAudio(const std::string& _audioName, Action action, float _volum) {
    if (!preloadList || !audioItem) {
        engine::Debug::LogWarning("AudioManager: " + _audioName + " does not play: the " +
                                  (preloadList ? "player template" : "preload list") +
                                  " has not arrived");
        return;
    }
    std::shared_ptr<engine::AudioClip> clip = preloadList->GetClip(_audioName);
    if (!clip) {
        engine::Debug::LogWarning("AudioManager: the preload list holds no clip " + _audioName);
        return;
    }
    StartPlayer(std::move(clip), false, std::move(action), _volum);
}

void AudioManager::StopAudio(const std::string& _audioName) {
    const auto found = CurrentBGM.find(_audioName);
    if (found == CurrentBGM.end()) {
        return;
    }
    const engine::Ref<AudioItem> player = found->second;
    CurrentBGM.erase(found);
    if (player) {
        player->Stop();
    }
    Forget(player.Get());
}

void AudioManager::LoadAudio(const std::string& _ab, const std::string& _path, ClipLoaded _action,
                             bool _isAB) {
    AssetBundlesManager* loader = AssetBundlesManager::Instance();
    if (!loader) {
        return;
    }
    loader->LoadAudioClip(
        _ab, _path,
        [_action = std::move(_action)](const std::string& assetName,
                                       std::shared_ptr<engine::AudioClip> clip) {
            if (clip) {
                _action(std::move(clip));
            } else {
                engine::Debug::LogWarning("AudioManager: " + assetName + " is not a sound");
            }
        },
        _isAB);
}

void AudioManager::Forget(const AudioItem* item) {
    if (!item) {
        return;
    }
    std::erase_if(AllAudioItem, [item](const auto& entry) { return entry.Get() == item; });
    std::erase_if(CurrentBGM, [item](const auto& entry) { return entry.second.Get() == item; });
}

}  // namespace Brix_Framework
