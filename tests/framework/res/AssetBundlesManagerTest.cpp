// AssetBundlesManager over real packed archives: dependencies first, the cache, the log lines,
// callbacks only on success and only in a later frame, the resources folder and unloading.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/AssetWorker.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "framework/res/AssetBundlesManager.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/engine/assets/Probe.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace wrt_test;
using Brix_Framework::AssetBundlesManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::LogCapture;

const std::string kGame = "Assets/AssetBundles/Game";
const std::string kConfig = "Assets/AssetBundles/Config";
const std::string kRing = "Assets/AssetBundles/Game/Ring.prefab";
const std::string kUiConfig = "Assets/AssetBundles/Config/UIConfig.json";

class AssetBundlesManagerTest : public ::testing::Test {
protected:
    AssetBundlesManagerTest() : tree_(ScratchFolder()) {
        engine::ComponentRegistry::Register<Probe>();
        // Game needs Art (its prefab names Art's notes), and Art needs Shaders (its material).
        tree_.Add("Assets/AssetBundles/Shaders/Plain.shader", "void main() {}\n")
            .Add("Assets/AssetBundles/Art/Ring.mat",
                 R"({"shader": "Assets/AssetBundles/Shaders/Plain.shader"})")
            .Add("Assets/AssetBundles/Art/Notes.txt", "notes")
            .Add(kRing, R"({"name": "Ring", "components": [{"class": "Probe", "fields": {
                            "notes": {"asset": "Assets/AssetBundles/Art/Notes.txt"}}}]})")
            .Add("Assets/AssetBundles/Game/Other.txt", "other")
            .Add(kUiConfig, R"({"UIPanelList": []})")
            .Add("Assets/AssetBundles/My Folder/Thing.txt", "thing")
            .Add("Assets/Resources/AudioItem.prefab", R"({"name": "AudioItem"})");
        EXPECT_EQ(tree_.Pack().status, 0);
        engine::Application::SetDataPath(tree_.Data());
        engine::Application::SetPersistentDataPath(tree_.Content().parent_path() / "persistent");
        engine::Resources::SetFolder({});
    }
    ~AssetBundlesManagerTest() override {
        engine::Application::SetDataPath({});
        engine::Application::SetPersistentDataPath({});
    }

    AssetBundlesManager& Manager() { return *AssetBundlesManager::Instance(); }

    // Frames, each after the asset worker has caught up.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::AssetWorker::Instance().WaitUntilIdle();
            engine_.RunFrame();
        }
    }
    void Settle() { RunFrames(12); }

    // The loader's own lines, without LogTool's start-up lines.
    std::vector<std::string> LoaderLines() const {
        std::vector<std::string> lines;
        for (const std::string& message : log_.Messages()) {
            if (message.find("资源加载") != std::string::npos ||
                message.find("AB包") != std::string::npos ||
                message.find("Resource资源") != std::string::npos ||
                message.find("UnLoad") != std::string::npos ||
                message.find("Lua Loaded") != std::string::npos) {
                lines.push_back(message);
            }
        }
        return lines;
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    ContentTree tree_;
    LogCapture log_;
};

TEST_F(AssetBundlesManagerTest, OpensDependenciesFirstThenPlacesACopyInALaterFrame) {
    std::vector<std::pair<std::string, engine::GameObject*>> calls;
    Manager().LoadInstantiateGameObject(
        kGame, kRing,
        [&](const std::string& name, engine::GameObject* copy) { calls.emplace_back(name, copy); });
    EXPECT_THAT(calls, IsEmpty());
    Settle();

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, kRing);
    engine::GameObject* copy = calls[0].second;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetScene(), &engine_.GetScene());
    ASSERT_TRUE(copy->GetComponent<Probe>() && copy->GetComponent<Probe>()->notes);
    EXPECT_EQ(copy->GetComponent<Probe>()->notes->Text(), "notes");
    EXPECT_THAT(LoaderLines(),
                ElementsAre("[Brix]  [开始资源加载] " + kRing,
                            "[Brix]  [AB包依赖加载成功] assets-assetbundles-shaders.assetbundle",
                            "[Brix]  [AB包依赖加载成功] assets-assetbundles-art.assetbundle",
                            "[Brix]  [AB包资源加载成功] " + kRing));
    EXPECT_EQ(Manager().Cache().size(), 3u);
}

TEST_F(AssetBundlesManagerTest, ALaterLoadFromACachedArchiveOpensNothing) {
    Manager().LoadAsset(kGame, kRing, nullptr);
    Settle();
    log_.Clear();

    std::shared_ptr<engine::Asset> loaded;
    Manager().LoadAsset(kGame, "Assets/AssetBundles/Game/Other.txt",
                        [&](std::shared_ptr<engine::Asset> asset) { loaded = std::move(asset); });
    Settle();
    ASSERT_TRUE(loaded);
    EXPECT_THAT(LoaderLines(),
                ElementsAre("[Brix]  [开始资源加载] Assets/AssetBundles/Game/Other.txt",
                            "[Brix]  [AB包资源加载成功] Assets/AssetBundles/Game/Other.txt"));
    EXPECT_EQ(Manager().Cache().size(), 3u);
}

TEST_F(AssetBundlesManagerTest, AnAbsentAssetReachesTheGenericCallbackAsNoneButNoTypedOne) {
    int genericCalls = 0;
    std::shared_ptr<engine::Asset> generic = std::make_shared<engine::TextAsset>("x", "x");
    bool typedCalled = false;
    const std::string gone = "Assets/AssetBundles/Config/Gone.json";
    Manager().LoadAsset(kConfig, gone, [&](std::shared_ptr<engine::Asset> asset) {
        ++genericCalls;
        generic = std::move(asset);
    });
    Manager().LoadAudioClip(
        kConfig, gone,
        [&](const std::string&, std::shared_ptr<engine::AudioClip>) { typedCalled = true; });
    Settle();
    EXPECT_EQ(genericCalls, 1);
    EXPECT_FALSE(generic);
    EXPECT_FALSE(typedCalled);
    const auto lines = LoaderLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Brix]  [AB包资源加载成功] " + gone), 2);
}

TEST_F(AssetBundlesManagerTest, TypedWrappersPassNoneForAnotherKindAndSpritesNeedATexture) {
    bool textureCalled = false;
    std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(1, 1);
    bool spriteCalled = false;
    Manager().LoadTexture2D(kConfig, kUiConfig,
                            [&](const std::string&, std::shared_ptr<engine::Texture2D> t) {
                                textureCalled = true;
                                texture = std::move(t);
                            });
    Manager().LoadSprite(
        kConfig, kUiConfig,
        [&](const std::string&, std::shared_ptr<engine::Sprite>) { spriteCalled = true; });
    Settle();
    EXPECT_TRUE(textureCalled);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(spriteCalled);
}

TEST_F(AssetBundlesManagerTest, AMissingDependencyStopsTheLoadWithItsName) {
    fs::remove(tree_.Archive("assets-assetbundles-art.assetbundle"));
    bool called = false;
    Manager().LoadAsset(kGame, kRing, [&](std::shared_ptr<engine::Asset>) { called = true; });
    Settle();
    EXPECT_FALSE(called);
    EXPECT_THAT(
        LoaderLines(),
        ElementsAre("[Brix]  [开始资源加载] " + kRing,
                    "[Brix]  [AB包依赖加载成功] assets-assetbundles-shaders.assetbundle",
                    "[Brix Error!!]  [AB包依赖加载失败] assets-assetbundles-art.assetbundle"));
}

TEST_F(AssetBundlesManagerTest, AnArchiveThatDoesNotOpenEndsWithoutLineOrCallback) {
    fs::remove(tree_.Archive("assets-assetbundles-config.assetbundle"));
    bool called = false;
    Manager().LoadAsset(kConfig, kUiConfig, [&](std::shared_ptr<engine::Asset>) { called = true; });
    Settle();
    EXPECT_FALSE(called);
    EXPECT_THAT(LoaderLines(), ElementsAre("[Brix]  [开始资源加载] " + kUiConfig));
    EXPECT_THAT(log_.Errors(), ::testing::Not(IsEmpty()));
}

TEST_F(AssetBundlesManagerTest, ABlankInTheArchiveNameOpensItsPackedFile) {
    std::shared_ptr<engine::Asset> loaded;
    Manager().LoadAsset("Assets/AssetBundles/My Folder", "Assets/AssetBundles/My Folder/Thing.txt",
                        [&](std::shared_ptr<engine::Asset> asset) { loaded = std::move(asset); });
    Settle();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Manager().Cache().contains("assets-assetbundles-my(_)folder.assetbundle"));
}

TEST_F(AssetBundlesManagerTest, ResourcesLoadsNameTheShortenedName) {
    std::vector<engine::GameObject*> copies;
    Manager().LoadInstantiateGameObject(
        "", "Assets/Resources/AudioItem.prefab",
        [&](const std::string&, engine::GameObject* copy) { copies.push_back(copy); }, false);
    Settle();
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(copies[0]);
    EXPECT_EQ(copies[0]->Name(), "AudioItem");
    EXPECT_THAT(LoaderLines(),
                ElementsAre("[Brix]  [开始资源加载] Assets/Resources/AudioItem.prefab",
                            "[Brix]  [Resource资源加载成功] AudioItem"));
}

TEST_F(AssetBundlesManagerTest, UnloadingByAnUnknownNameChangesNothingAndWritesNothing) {
    Manager().LoadAsset(kConfig, kUiConfig, nullptr);
    Settle();
    log_.Clear();

    Manager().UnLoadAssetbundleByName("Assets/AssetBundles/Never", true);
    EXPECT_THAT(LoaderLines(), IsEmpty());
    EXPECT_EQ(Manager().Cache().size(), 1u);

    Manager().UnLoadAssetbundleByName("Assets/AssetBundles/Config", true);
    EXPECT_THAT(LoaderLines(), ElementsAre("[Brix]  UnLoadAssetbundleByName - bundleName is "
                                           ":assets-assetbundles-config.assetbundle"));
    EXPECT_TRUE(Manager().Cache().empty());
}

TEST_F(AssetBundlesManagerTest, UnloadingAllNamesEachArchive) {
    Manager().LoadAsset(kGame, kRing, nullptr);
    Settle();
    log_.Clear();
    Manager().UnLoadAllAssetbundle();
    EXPECT_THAT(
        LoaderLines(),
        ElementsAre("[Brix]  UnLoadAssetbundle name is :assets-assetbundles-art.assetbundle",
                    "[Brix]  UnLoadAssetbundle name is :assets-assetbundles-game.assetbundle",
                    "[Brix]  UnLoadAssetbundle name is :assets-assetbundles-shaders.assetbundle"));
    EXPECT_TRUE(Manager().Cache().empty());
}

TEST_F(AssetBundlesManagerTest, WithoutAManifestALoadEndsAfterItsStartLine) {
    fs::remove(tree_.Archive("assetbundle"));
    bool called = false;
    Manager().LoadAsset(kConfig, kUiConfig, [&](std::shared_ptr<engine::Asset>) { called = true; });
    Settle();
    EXPECT_FALSE(Manager().Manifest());
    EXPECT_FALSE(called);
    EXPECT_THAT(LoaderLines(), ElementsAre("[Brix]  [开始资源加载] " + kUiConfig));
}

TEST_F(AssetBundlesManagerTest, LuaStepWaitsOneFrameThenReports) {
    bool called = false;
    Manager().LoadLua([&] { called = true; });
    EXPECT_FALSE(called);
    RunFrames(2);
    EXPECT_TRUE(called);
    EXPECT_THAT(LoaderLines(), ElementsAre("[Brix]  Lua Loaded"));
}

}  // namespace
