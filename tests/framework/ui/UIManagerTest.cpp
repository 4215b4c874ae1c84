// UIManager over real packed archives: the UI table and its reload, the three layers, lookups
// while a page opens, closing, refused second opens and broken tables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/assets/AssetWorker.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/ui/FrameworkUiComponents.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIParam.h"
#include "framework/ui/UIType.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace wrt_test;
using Brix_Framework::IUIPanel;
using Brix_Framework::IUIParam;
using Brix_Framework::UIManager;
using Brix_Framework::UIPanel;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::LogCapture;

// A page that writes every call it gets into one journal, and what it finds while it opens.
class RecordingPage : public UIPanel {
    WRT_COMPONENT(RecordingPage)
public:
    static inline std::vector<std::string> journal;
    // Looked up from OnOpen; the result goes into the journal.
    static inline std::string lookedUpDuringOpen;
    // Makes OnExit close the page again, as a page whose exit runs Close() would.
    static inline bool closeFromExit = false;

    void OnOpen(IUIParam* param) override {
        UIPanel::OnOpen(param);
        Note("OnOpen");
        const UIManager& manager = *UIManager::Instance();
        Note(std::string("self ") + (manager.GetUI(UIName()) ? "found" : "none"));
        if (!lookedUpDuringOpen.empty()) {
            Note(lookedUpDuringOpen + (manager.GetUI(lookedUpDuringOpen) ? " found" : " none"));
        }
        if (auto* given = dynamic_cast<Brix_Framework::UIParam*>(param)) {
            Note("param " + std::to_string(std::any_cast<int>(given->value)));
        }
    }
    void OnEnter() override { Note("OnEnter"); }
    void OnExit() override {
        Note("OnExit");
        if (closeFromExit) {
            Close();
        }
    }
    void Dispose() override {
        UIPanel::Dispose();
        Note("Dispose");
    }

private:
    void Note(const std::string& event) { journal.push_back(UIName() + ": " + event); }
};

std::string PagePrefab(const std::string& name, bool withPage = true) {
    const std::string components = withPage ? R"([{"class": "RecordingPage"}])" : "[]";
    return R"({"name": ")" + name +
           R"(", "transform": {"localPosition": [4, 5, 6], "localScale": [3, 3, 3]},
               "components": )" +
           components + "}";
}

const std::string kTable = R"({"UIPanelList": [
    {"UIName": "Back", "ResPath": "/UI/Back", "UIType": 0, "IsAB": true},
    {"UIName": "Pop", "ResPath": "/UI/Pop", "UIType": 1, "IsAB": true},
    {"UIName": "Top", "ResPath": "/UI/Top", "UIType": 2, "IsAB": true},
    {"UIName": "Loose", "ResPath": "/UI/Loose", "UIType": 5, "IsAB": true},
    {"UIName": "Builtin", "ResPath": "/UI/Builtin", "UIType": 1, "IsAB": false},
    {"UIName": "Plain", "ResPath": "/UI/Plain", "UIType": 0, "IsAB": true},
    {"UIName": "Ghost", "ResPath": "/Nowhere/Ghost", "UIType": 0, "IsAB": true},
    {"UIName": "Missing", "ResPath": "/UI/Missing", "UIType": 0, "IsAB": true}
]})";

class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest() : tree_(ScratchFolder()) {
        engine::ComponentRegistry::Register<RecordingPage>();
        Brix_Framework::RegisterFrameworkUiComponents();
        RecordingPage::journal.clear();
        RecordingPage::lookedUpDuringOpen.clear();
        RecordingPage::closeFromExit = false;
        tree_.Add("Assets/AssetBundles/Config/Other.txt", "keeps the archive when the table goes")
            .Add("Assets/AssetBundles/UI/Back.prefab", PagePrefab("Back"))
            .Add("Assets/AssetBundles/UI/Pop.prefab", PagePrefab("Pop"))
            .Add("Assets/AssetBundles/UI/Top.prefab", PagePrefab("Top"))
            .Add("Assets/AssetBundles/UI/Loose.prefab", PagePrefab("Loose"))
            .Add("Assets/AssetBundles/UI/Plain.prefab", PagePrefab("Plain", false))
            .Add("Assets/Resources/UI/Builtin.prefab", PagePrefab("Builtin"));
        engine::Application::SetDataPath(tree_.Data());
        engine::Application::SetPersistentDataPath(tree_.Content().parent_path() / "persistent");
        engine::Resources::SetFolder({});
        MakeUIRoot();
    }
    ~UIManagerTest() override {
        BrixMsg::MsgDispatcher::UnRegisterLogicMsg(&receiver_, BrixMsg::MsgName::MSG_LOAD_UI_CONFIG,
                                                   loadedConfig_);
        engine::Application::SetDataPath({});
        engine::Application::SetPersistentDataPath({});
    }

    // Packs the content with this UI table (none: no table at all) and starts the manager.
    void Start(const std::optional<std::string>& table = kTable) {
        if (table) {
            tree_.Add("Assets/AssetBundles/Config/UIConfig.json", *table);
        }
        ASSERT_EQ(tree_.Pack().status, 0);
        BrixMsg::MsgDispatcher::RegisterLogicMsg(&receiver_, BrixMsg::MsgName::MSG_LOAD_UI_CONFIG,
                                                 loadedConfig_);
        Manager();
        Settle();
    }

    static void MakeUIRoot() {
        engine::GameObject* root = engine::GameObject::Create("UIRoot");
        for (const char* layer : {"BackUI", "PopUI", "TopUI"}) {
            engine::GameObject::Create(layer)->GetTransform()->SetParent(root->GetTransform());
        }
    }

    UIManager& Manager() { return *UIManager::Instance(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::AssetWorker::Instance().WaitUntilIdle();
            engine_.RunFrame();
        }
    }
    void Settle() { RunFrames(12); }

    void Open(const std::string& name, std::shared_ptr<IUIParam> param = nullptr) {
        Manager().OpenUI(name, std::move(param));
        Settle();
    }

    int ScenePagesNamed(const std::string& name) {
        int count = 0;
        for (RecordingPage* page : engine_.GetScene().FindObjectsOfType<RecordingPage>(true)) {
            count += page->GetGameObject()->Name() == name ? 1 : 0;
        }
        return count;
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    ContentTree tree_;
    LogCapture log_;
    BrixMsg::IMsgReceiver receiver_;
    int tableLoads_ = 0;
    BrixMsg::MsgDispatcher::Callback loadedConfig_{[this](BrixMsg::IMsgParam*) { ++tableLoads_; }};
};

TEST_F(UIManagerTest, TheTableLoadsOnceAndAnnouncesItself) {
    Start();
    EXPECT_EQ(tableLoads_, 1);
    EXPECT_EQ(Manager().UIConfigDic.size(), 8u);
    EXPECT_EQ(Manager().UIConfigDic.at("Builtin").ResPath, "/UI/Builtin");
    EXPECT_THAT(log_.Messages(), Contains("[Brix]  UIConfig 加载成功"));
}

TEST_F(UIManagerTest, EachTypePlacesItsPageUnderItsLayerAtTheParentsOrigin) {
    Start();
    struct Case {
        std::string name;
        std::string parentPath;  // empty: the top level of the scene
    };
    const std::vector<Case> cases = {{"Back", "UIRoot/BackUI"},
                                     {"Pop", "UIRoot/PopUI"},
                                     {"Top", "UIRoot/TopUI"},
                                     {"Loose", ""},
                                     {"Builtin", "UIRoot/PopUI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.name);
        IUIPanel* page = Manager().GetUI(c.name);
        ASSERT_TRUE(page);
        engine::Transform* placed = page->PanelObj()->GetTransform();
        EXPECT_EQ(placed->Parent() ? placed->Parent()->GetGameObject()->Path() : "", c.parentPath);
        EXPECT_EQ(placed->LocalPosition(), engine::Vector3(0, 0, 0));
        EXPECT_EQ(placed->LocalScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(page->UIName(), c.name);
        EXPECT_FALSE(page->IsActive());
    }
    EXPECT_EQ(Manager().GetUI("Pop")->UIType(), Brix_Framework::UIType::PopUI);
}

TEST_F(UIManagerTest, ArchivePagesAndBuiltinPagesLoadFromTheirOwnPaths) {
    Start();
    Open("Pop");
    Open("Builtin");
    EXPECT_THAT(log_.LinesContaining("[开始资源加载] Assets/"),
                ElementsAre("[Brix]  [开始资源加载] Assets/AssetBundles/Config/UIConfig.json",
                            "[Brix]  [开始资源加载] Assets/AssetBundles/UI/Pop.prefab",
                            "[Brix]  [开始资源加载] Assets/Resources/UI/Builtin.prefab"));
    EXPECT_THAT(log_.LinesContaining("AB包资源加载成功] Assets/AssetBundles/UI"),
                ElementsAre("[Brix]  [AB包资源加载成功] Assets/AssetBundles/UI/Pop.prefab"));
}

TEST_F(UIManagerTest, APageIsFoundOnlyOnceRegisteredNotWhileLoadingOrInItsOwnOpen) {
    Start();
    Open("Back");
    RecordingPage::journal.clear();
    RecordingPage::lookedUpDuringOpen = "Back";
    IUIPanel* announced = nullptr;
    Manager().OpenUI("Pop", std::make_shared<Brix_Framework::UIParam>(7),
                     [&](IUIPanel* page) { announced = page; });
    EXPECT_FALSE(Manager().GetUI("Pop"));
    Settle();

    EXPECT_THAT(RecordingPage::journal, ElementsAre("Pop: OnEnter", "Pop: OnOpen", "Pop: self none",
                                                    "Pop: Back found", "Pop: param 7"));
    ASSERT_TRUE(Manager().GetUI("Pop"));
    EXPECT_EQ(announced, Manager().GetUI("Pop"));
    EXPECT_THAT(log_.Messages(), Contains("[Brix]  UI Loaded, name: Pop"));
}

TEST_F(UIManagerTest, ATemplateWithoutAPageComponentOpensWithAPlainPage) {
    Start();
    Open("Plain");
    auto* page = dynamic_cast<UIPanel*>(Manager().GetUI("Plain"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ClassName(), "UIPanel");
    EXPECT_EQ(page->PanelObj(), page->GetGameObject());
}

TEST_F(UIManagerTest, ClosingExitsAtOnceAndDisposesWhenTheObjectIsGone) {
    Start();
    Open("Back");
    const engine::Ref<engine::GameObject> object = Manager().GetUI("Back")->PanelObj();
    RecordingPage::journal.clear();

    Manager().CloseUI("Back");
    EXPECT_THAT(RecordingPage::journal, ElementsAre("Back: OnExit"));
    EXPECT_FALSE(Manager().GetUI("Back"));
    EXPECT_TRUE(object);
    RunFrames(1);
    EXPECT_THAT(RecordingPage::journal, ElementsAre("Back: OnExit", "Back: Dispose"));
    EXPECT_FALSE(object);

    Manager().CloseUI("Back");
    EXPECT_THAT(RecordingPage::journal, ElementsAre("Back: OnExit", "Back: Dispose"));

    Open("Back");
    EXPECT_TRUE(Manager().GetUI("Back"));
    EXPECT_NE(Manager().GetUI("Back")->PanelObj(), nullptr);
}

TEST_F(UIManagerTest, APageThatClosesItselfFromItsExitIsClosedOnce) {
    Start();
    Open("Top");
    RecordingPage::journal.clear();
    RecordingPage::closeFromExit = true;
    dynamic_cast<UIPanel*>(Manager().GetUI("Top"))->Close();
    RunFrames(1);
    EXPECT_THAT(RecordingPage::journal, ElementsAre("Top: OnExit", "Top: Dispose"));
    EXPECT_EQ(ScenePagesNamed("Top"), 0);
}

TEST_F(UIManagerTest, ShowingAndHidingKeepsThePageRegistered) {
    Start();
    Open("Back");
    RecordingPage::journal.clear();
    Manager().SetUIPanelActive("Back", false);
    IUIPanel* page = Manager().GetUI("Back");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->PanelObj()->ActiveSelf());
    Manager().SetUIPanelActive("Back", true);
    EXPECT_TRUE(page->PanelObj()->ActiveSelf());
    EXPECT_TRUE(page->IsActive());
    EXPECT_THAT(RecordingPage::journal, ElementsAre("Back: OnExit", "Back: OnEnter"));
    Manager().SetUIPanelActive("Never", false);
}

TEST_F(UIManagerTest, ASecondOpenWhileLoadingOrOpenIsRefusedAndLogged) {
    Start();
    Manager().OpenUI("Pop");
    Manager().OpenUI("Pop");
    Settle();
    Manager().OpenUI("Pop");
    Settle();
    EXPECT_EQ(ScenePagesNamed("Pop"), 1);
    EXPECT_THAT(log_.LinesContaining("[开始资源加载] Assets/AssetBundles/UI/Pop.prefab").size(),
                1u);
    EXPECT_THAT(log_.LinesContaining("\"Pop\""),
                ElementsAre(HasSubstr("still loading"), HasSubstr("already open")));
}

TEST_F(UIManagerTest, ALoadThatEndsWithoutAPageLeavesTheNameFreeToOpenAgain) {
    Start();
    for (const std::string name : {"Ghost", "Missing"}) {
        SCOPED_TRACE(name);
        Open(name);
        Open(name);
        EXPECT_FALSE(Manager().GetUI(name));
        EXPECT_THAT(log_.LinesContaining("\"" + name + "\""), IsEmpty());
        EXPECT_EQ(log_.LinesContaining("[开始资源加载] Assets/AssetBundles/" +
                                       std::string(name == "Ghost" ? "Nowhere/" : "UI/") + name)
                      .size(),
                  2u);
    }
}

TEST_F(UIManagerTest, EmptyAndUnknownNamesAreEngineErrorsAndLoadNothing) {
    Start();
    log_.Clear();
    Manager().OpenUI("");
    Manager().OpenUI("Nobody");
    Manager().LuaOpenUI("Nobody2");
    Settle();
    EXPECT_THAT(log_.Errors(),
                ElementsAre("UIName is null", "UIConfig.json 中不包含此 UI , name: Nobody",
                            "UIConfig.json 中不包含此 UI , name: Nobody2"));
    EXPECT_THAT(log_.LinesContaining("[开始资源加载]"), IsEmpty());
}

TEST_F(UIManagerTest, LuaOpenLoadsNothingForAKnownName) {
    Start();
    log_.Clear();
    Manager().LuaOpenUI("Back");
    Settle();
    EXPECT_THAT(log_.Messages(), IsEmpty());
    EXPECT_FALSE(Manager().GetUI("Back"));
}

TEST_F(UIManagerTest, AFinishedResourceUpdateEmptiesTheTableAndReloadsIt) {
    Start();
    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, BrixMsg::MsgName::MSG_RES_UPDATE_END);
    EXPECT_TRUE(Manager().UIConfigDic.empty());
    log_.Clear();
    Manager().OpenUI("Back");
    EXPECT_THAT(log_.Errors(), ElementsAre("UIConfig.json 中不包含此 UI , name: Back"));
    Settle();
    EXPECT_EQ(tableLoads_, 2);
    EXPECT_EQ(Manager().UIConfigDic.size(), 8u);
}

TEST_F(UIManagerTest, ADestroyedLayerRootIsLookedUpAgain) {
    Start();
    Open("Back");
    Manager().CloseUI("Back");
    engine::Destroy(engine::GameObject::Find("UIRoot"));
    RunFrames(1);
    MakeUIRoot();
    Open("Back");
    EXPECT_EQ(Manager().BackUIRoot(), engine::GameObject::Find("UIRoot/BackUI"));
    EXPECT_EQ(Manager().GetUI("Back")->PanelObj()->GetTransform()->Parent()->GetGameObject(),
              engine::GameObject::Find("UIRoot/BackUI"));
}

TEST_F(UIManagerTest, WithoutLayerRootsAPageOpensAtTheTopLevelWithAWarning) {
    engine::Destroy(engine::GameObject::Find("UIRoot"));
    Start();
    Open("Pop");
    ASSERT_TRUE(Manager().GetUI("Pop"));
    EXPECT_EQ(Manager().GetUI("Pop")->PanelObj()->GetTransform()->Parent(), nullptr);
    EXPECT_THAT(log_.LinesContaining("no layer root for type 1"), testing::SizeIs(1));
}

TEST_F(UIManagerTest, AMissingTableIsReportedAndNotAnnounced) {
    Start(std::nullopt);
    EXPECT_EQ(tableLoads_, 0);
    EXPECT_THAT(log_.LinesContaining("[Brix Error!!]"),
                ElementsAre("[Brix Error!!]  "
                            "UIConfig.json文件未找到，请在打包时把此文件的assetbundle资源随包！"));
}

// A table that does not map, or repeats a name, fails with one error naming the file and the
// problem: nothing is announced and nothing can be opened.
class BadUITableTest : public UIManagerTest,
                       public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(BadUITableTest, FailsWithOneErrorAndNoAnnouncement) {
    const auto& [table, problem] = GetParam();
    Start(table);
    EXPECT_EQ(tableLoads_, 0);
    EXPECT_TRUE(Manager().UIConfigDic.empty());
    ASSERT_THAT(log_.Errors(), testing::SizeIs(1));
    EXPECT_THAT(log_.Errors()[0], HasSubstr("UIConfig.json"));
    EXPECT_THAT(log_.Errors()[0], HasSubstr(problem));
    EXPECT_THAT(log_.Messages(), testing::Not(Contains("[Brix]  UIConfig 加载成功")));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BadUITableTest,
    ::testing::Values(
        std::pair<std::string, std::string>{R"([1, 2])", "does not map"},
        std::pair<std::string, std::string>{R"({"UIPanelList": "Back"})", "does not map"},
        std::pair<std::string, std::string>{R"({"UIPanelList": [{"UIName": 3}]})", "does not map"},
        std::pair<std::string, std::string>{
            R"({"UIPanelList": [{"UIName": "A", "UIType": 99999999999}]})", "does not map"},
        std::pair<std::string, std::string>{
            R"({"UIPanelList": [{"UIName": "A", "ResPath": "/UI/A"},
                                 {"UIName": "A", "ResPath": "/UI/B"}]})",
            "\"A\" more than once"}));

}  // namespace
