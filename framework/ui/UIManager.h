#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/ui/IUIPanel.h"
#include "framework/ui/IUIParam.h"
#include "framework/ui/UIInfo.h"
#include "framework/ui/UIPanel.h"

namespace Brix_Framework {

// Owns the UI table ("UIConfig.json": page name -> template and layer) and the open pages, at
// most one per name. Callers open, close and look up pages by name; a page is placed under its
// layer's root when its template has loaded, some frames after OpenUI returns.
class UIManager : public MonoSingleton<UIManager>,
                  public BrixMsg::IMsgReceiver,
                  public BrixMsg::IMsgSender {
    WRT_COMPONENT(UIManager)
public:
    using Opened = engine::Delegate<void(IUIPanel*)>;
    using Loaded = engine::Delegate<void(const std::string&, UIPanel*)>;

    std::map<std::string, UIInfo> UIConfigDic;
    // Pages destroyed without CloseUI read as none here until their name is opened again.
    std::map<std::string, engine::Ref<UIPanel>> CurrentUIDic;

    // Empties the table and loads it again; MSG_LOAD_UI_CONFIG follows a sound table.
    void LoadUIConfig();

    // Returns at once. A name that is open or still loading is refused (and logged), so two
    // placed copies never share one entry.
    void OpenUI(const std::string& uiName, std::shared_ptr<IUIParam> param = nullptr,
                Opened opened = nullptr);
    // The same checks and paths as OpenUI; loads nothing.
    void LuaOpenUI(const std::string& uiName, std::shared_ptr<IUIParam> param = nullptr,
                   Opened opened = nullptr);
    void CloseUI(const std::string& uiName);
    void SetUIPanelActive(const std::string& uiName, bool _isActive);
    // The open page of that name, or none (also while its template is still loading).
    IUIPanel* GetUI(const std::string& uiName) const;

    // Places a copy of the template under the layer's root, gives it its page component, calls
    // OnOpen and then `loaded`. Nothing is placed when the load delivers none.
    void LoadUIPanel(int uiType, const std::string& bundleName, const std::string& assetName,
                     const std::string& _uiName, std::shared_ptr<IUIParam> param, Loaded loaded,
                     bool isAB);

    // The layer roots "UIRoot/BackUI", "UIRoot/PopUI", "UIRoot/TopUI", looked up again when the
    // cached one has been destroyed; none when the scene lacks it.
    engine::GameObject* BackUIRoot();
    engine::GameObject* PopUIRoot();
    engine::GameObject* TopUIRoot();

protected:
    void Init() override;
    void Destroy() override;

private:
    struct PanelPaths {
        std::string bundleName;
        std::string assetName;
    };

    // The archive and asset of a known page name; none (logged) for an empty or unknown name.
    std::optional<PanelPaths> ResolvePaths(const std::string& uiName) const;
    // True (logged) when the name is open or its template is still loading.
    bool RefuseSecondOpen(const std::string& uiName);
    void OnUIConfigLoaded(std::shared_ptr<engine::Asset> asset);
    // The table of a sound file; none (logged with the problem) when it does not map or
    // repeats a name.
    static std::optional<std::map<std::string, UIInfo>> ReadUIConfig(const engine::Asset& asset);
    void OnResUpdateEnd(BrixMsg::IMsgParam* param);
    void PlacePanel(std::shared_ptr<engine::Asset> asset, int uiType, const std::string& assetName,
                    const std::string& uiName, const std::shared_ptr<IUIParam>& param,
                    const Loaded& loaded);
    engine::GameObject* LayerRoot(int uiType);
    void RegisterPanel(const std::string& uiName, UIPanel* panel, const Opened& opened);
    static engine::GameObject* CachedRoot(engine::Ref<engine::GameObject>& cache,
                                          std::string_view path);

    engine::Ref<engine::GameObject> mBackUIRoot;
    engine::Ref<engine::GameObject> mPopUIRoot;
    engine::Ref<engine::GameObject> mTopUIRoot;
    // Names whose template load is under way. The loader holds the token for exactly as long as
    // its load runs (success or failure), so an expired token means the name is free again.
    std::map<std::string, std::weak_ptr<const bool>> loadingUI;
    // Names inside CloseUI, so a page that closes itself again from OnExit is not closed twice.
    std::set<std::string> closingUI;
};

}  // namespace Brix_Framework
