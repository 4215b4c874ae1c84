#include "app/StartScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "framework/core/MonoSingleton.h"
#include "framework/diag/LogTool.h"

StartScene* StartScene::Create() {
    if (!engine::GameObject::Find(Brix_Framework::kSingletonRootName)) {
        engine::GameObject::Create(std::string(Brix_Framework::kSingletonRootName));
    }
    return engine::GameObject::Create("StartScene")->AddComponent<StartScene>();
}

void StartScene::Start() {
    if (Brix_Framework::LogTool* log = Brix_Framework::LogTool::Instance()) {
        log->Log("Start");
    }
}
