#include "framework/ui/UIManager.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "framework/core/AppConfig.h"
#include "framework/core/Extensions.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/diag/LogTool.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/ui/UIConfig.h"
#include "framework/ui/UIType.h"

namespace Brix_Framework {
namespace {

const std::string kResourcesRoot = "Assets/Resources";
const std::string kPrefabExtension = ".prefab";

void Log(const std::string& message) {
    if (LogTool* log = LogTool::Instance()) {
        log->Log(message);
    }
}

void LogError(const std::string& message) {
    if (LogTool* log = LogTool::Instance()) {
        log->LogError(message);
    }
}

// The folder of the template: every part of the path but the last.
std::string FolderOf(const std::string& fullPath) {
    const std::size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
}

}  // namespace

void UIManager::Init() {
    LoadUIConfig();
    BrixMsg::MsgDispatcher::RegisterLogicMsg(this, BrixMsg::MsgName::MSG_RES_UPDATE_END,
                                             BIND(this, &UIManager::OnResUpdateEnd));
}

void UIManager::Destroy() {
    UIConfigDic.clear();
    CurrentUIDic.clear();
    loadingUI.clear();
}

void UIManager::OnResUpdateEnd(BrixMsg::IMsgParam* param) {
    (void)param;
    LoadUIConfig();
}

void UIManager::LoadUIConfig() {
    UIConfigDic.clear();
    AssetBundlesManager* loader = AssetBundlesManager::Instance();
    if (!loader) {
        return;
    }
    loader->LoadAsset(AppConfig::ResPath + "/Config", AppConfig::ResPath + "/Config/UIConfig.json",
                      BIND(this, &UIManager::OnUIConfigLoaded), true);
}

void UIManager::OnUIConfigLoaded(std::shared_ptr<engine::Asset> asset) {
    if (!asset) {
        LogError("UIConfig.json文件未找到，请在打包时把此文件的assetbundle资源随包！");
        return;
    }
    std::optional<std::map<std::string, UIInfo>> table = ReadUIConfig(*asset);
    if (!table) {
        return;
    }
    Log("UIConfig 加载成功");
    // Replaced whole, so two reloads that overlap never mix their entries.
    UIConfigDic = std::move(*table);
    BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_LOAD_UI_CONFIG);
}

std::optional<std::map<std::string, UIInfo>> UIManager::ReadUIConfig(const engine::Asset& asset) {
    const auto* text = dynamic_cast<const engine::TextAsset*>(&asset);
    if (!text) {
        LogError("UIConfig.json is not a text file; the UI table stays empty");
        return std::nullopt;
    }
    UIConfig config;
    try {
        config = Extensions::EncodeToObject<UIConfig>(text->Text());
    } catch (const nlohmann::json::exception& error) {
        LogError(std::string("UIConfig.json does not map to a UI table: ") + error.what());
        return std::nullopt;
    }
    std::map<std::string, UIInfo> table;
    for (UIInfo& info : config.UIPanelList) {
        const std::string name = info.UIName;
        if (!table.emplace(name, std::move(info)).second) {
            LogError("UIConfig.json names the page \"" + name +
                     "\" more than once; the UI table stays empty");
            return std::nullopt;
        }
    }
    return table;
}

std::optional<UIManager::PanelPaths> UIManager::ResolvePaths(const std::string& uiName) const {
    if (uiName.empty()) {
        engine::Debug::LogError("UIName is null");
        return std::nullopt;
    }
    const auto entry = UIConfigDic.find(uiName);
    if (entry == UIConfigDic.end()) {
        engine::Debug::LogError("UIConfig.json 中不包含此 UI , name: " + uiName);
        return std::nullopt;
    }
    const UIInfo& info = entry->second;
    if (info.IsAB) {
        const std::string fullPath = AppConfig::ResPath + info.ResPath;
        return PanelPaths{FolderOf(fullPath), fullPath + kPrefabExtension};
    }
    return PanelPaths{"", kResourcesRoot + info.ResPath + kPrefabExtension};
}

bool UIManager::RefuseSecondOpen(const std::string& uiName) {
    if (GetUI(uiName)) {
        engine::Debug::LogWarning("UIManager: \"" + uiName +
                                  "\" is already open; the second open is refused");
        return true;
    }
    const auto loading = loadingUI.find(uiName);
    if (loading != loadingUI.end() && !loading->second.expired()) {
        engine::Debug::LogWarning("UIManager: \"" + uiName +
                                  "\" is still loading; the second open is refused");
        return true;
    }
    return false;
}

void UIManager::OpenUI(const std::string& uiName, std::shared_ptr<IUIParam> param, Opened opened) {
    const std::optional<PanelPaths> paths = ResolvePaths(uiName);
    if (!paths || RefuseSecondOpen(uiName)) {
        return;
    }
    const auto loading = std::make_shared<const bool>(true);
    loadingUI[uiName] = loading;
    const UIInfo& info = UIConfigDic.at(uiName);
    LoadUIPanel(
        info.UIType, paths->bundleName, paths->assetName, uiName, std::move(param),
        [self = engine::Ref<UIManager>(this), uiName, opened = std::move(opened), loading](
            const std::string&, UIPanel* panel) {
            if (self) {
                self->RegisterPanel(uiName, panel, opened);
            }
        },
        info.IsAB);
}

void UIManager::LuaOpenUI(const std::string& uiName, std::shared_ptr<IUIParam> param,
                          Opened opened) {
    (void)param;
    (void)opened;
    (void)ResolvePaths(uiName);
}

void UIManager::LoadUIPanel(int uiType, const std::string& bundleName, const std::string& assetName,
                            const std::string& _uiName, std::shared_ptr<IUIParam> param,
                            Loaded loaded, bool isAB) {
    AssetBundlesManager* loader = AssetBundlesManager::Instance();
    if (!loader) {
        return;
    }
    loader->LoadAsset(
        bundleName, assetName,
        [self = engine::Ref<UIManager>(this), uiType, assetName, _uiName, param = std::move(param),
         loaded = std::move(loaded)](std::shared_ptr<engine::Asset> asset) {
            if (self && asset) {
                self->PlacePanel(std::move(asset), uiType, assetName, _uiName, param, loaded);
            }
        },
        isAB);
}

void UIManager::PlacePanel(std::shared_ptr<engine::Asset> asset, int uiType,
                           const std::string& assetName, const std::string& uiName,
                           const std::shared_ptr<IUIParam>& param, const Loaded& loaded) {
    const auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
    if (!prefab || !prefab->Root()) {
        engine::Debug::LogWarning("UIManager: " + assetName + " is not a page template, so \"" +
                                  uiName + "\" does not open");
        return;
    }
    engine::GameObject* parent = LayerRoot(uiType);
    engine::GameObject* copy =
        engine::Instantiate(*prefab->Root(), parent ? parent->GetTransform() : nullptr);
    copy->GetTransform()->SetLocalScale({1, 1, 1});
    copy->GetTransform()->SetLocalPosition({0, 0, 0});

    UIPanel* panel = copy->GetComponent<UIPanel>();
    if (!panel) {
        panel = copy->AddComponent<UIPanel>();
    }
    panel->SetUIName(uiName);
    panel->SetUIType(uiType);
    panel->SetPanelObj(copy);
    const engine::Ref<UIPanel> placed(panel);
    panel->OnOpen(param.get());
    // OnOpen may have destroyed its own page.
    if (placed && !copy->IsDestroyPending()) {
        loaded(assetName, placed.Get());
    }
}

engine::GameObject* UIManager::LayerRoot(int uiType) {
    engine::GameObject* root = nullptr;
    switch (uiType) {
        case UIType::TopUI:
            root = TopUIRoot();
            break;
        case UIType::PopUI:
            root = PopUIRoot();
            break;
        case UIType::BackUI:
            root = BackUIRoot();
            break;
        default:
            return nullptr;
    }
    if (!root) {
        engine::Debug::LogWarning("UIManager: the scene has no layer root for type " +
                                  std::to_string(uiType) + "; the page is placed at the top level");
    }
    return root;
}

void UIManager::RegisterPanel(const std::string& uiName, UIPanel* panel, const Opened& opened) {
    Log("UI Loaded, name: " + panel->UIName());
    CurrentUIDic[uiName] = panel;
    opened(panel);
}

void UIManager::CloseUI(const std::string& uiName) {
    const auto entry = CurrentUIDic.find(uiName);
    if (entry == CurrentUIDic.end() || closingUI.contains(uiName)) {
        return;
    }
    const engine::Ref<UIPanel> page = entry->second;
    if (page) {
        closingUI.insert(uiName);
        page->OnExit();
        closingUI.erase(uiName);
    }
    if (page) {
        engine::Destroy(page->PanelObj() ? page->PanelObj() : page->GetGameObject());
    }
    CurrentUIDic.erase(uiName);
    engine::Resources::UnloadUnusedAssets();
}

void UIManager::SetUIPanelActive(const std::string& uiName, bool _isActive) {
    if (IUIPanel* page = GetUI(uiName)) {
        page->SetIsActive(_isActive);
    }
}

IUIPanel* UIManager::GetUI(const std::string& uiName) const {
    const auto entry = CurrentUIDic.find(uiName);
    return entry == CurrentUIDic.end() ? nullptr : entry->second.Get();
}

engine::GameObject* UIManager::CachedRoot(engine::Ref<engine::GameObject>& cache,
                                          std::string_view path) {
    if (!cache) {
        cache = engine::GameObject::Find(path);
    }
    return cache.Get();
}

engine::GameObject* UIManager::BackUIRoot() {
    return CachedRoot(mBackUIRoot, "UIRoot/BackUI");
}

engine::GameObject* UIManager::PopUIRoot() {
    return CachedRoot(mPopUIRoot, "UIRoot/PopUI");
}

engine::GameObject* UIManager::TopUIRoot() {
    return CachedRoot(mTopUIRoot, "UIRoot/TopUI");
}

}  // namespace Brix_Framework
