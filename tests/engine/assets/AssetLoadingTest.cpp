// Archives and the resources folder through the asset worker: completion on the main thread at a
// frame start, shared loaded objects, references across archives, and failures that are logged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetWorker.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/engine/assets/Probe.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace wrt_test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::LogCapture;

constexpr int kEnoughFrames = 10;

class AssetLoadingTest : public ::testing::Test {
protected:
    AssetLoadingTest() : tree_(ScratchFolder()) {
        engine::ComponentRegistry::Register<Probe>();
        tree_.Add("Assets/AssetBundles/Config/Notes.txt", "notes")
            .Add("Assets/AssetBundles/Game/Ring.prefab",
                 R"({"name": "Ring", "components": [{"class": "Probe", "fields": {
                      "notes": {"asset": "Assets/AssetBundles/Config/Notes.txt"}}}]})")
            .Add("Assets/Resources/Sounds/Click.txt", "click");
        EXPECT_EQ(tree_.Pack().status, 0);
        engine::Resources::SetFolder(tree_.Data() / "Resources");
    }
    ~AssetLoadingTest() override { engine::Resources::SetFolder({}); }

    std::shared_ptr<engine::AssetBundle> Open(const std::string& fileName) {
        return engine::AssetBundle::LoadFromFile(tree_.Archive(fileName).string());
    }

    // Runs frames, each after the worker has caught up, until `operation` completes.
    bool Finish(const std::shared_ptr<engine::AsyncOperation>& operation) {
        for (int frame = 0; operation && !operation->IsDone() && frame < kEnoughFrames; ++frame) {
            engine::AssetWorker::Instance().WaitUntilIdle();
            engine_.RunFrame();
        }
        return operation && operation->IsDone();
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    ContentTree tree_;
};

TEST_F(AssetLoadingTest, CompletesOnTheMainThreadInALaterFrameNeverInsideTheCall) {
    const auto bundle = Open("assets-assetbundles-config.assetbundle");
    ASSERT_TRUE(bundle);
    bool insideCall = true;
    bool completedInsideCall = false;
    bool completedOnMainThread = false;
    std::int64_t completedFrame = -1;
    const auto request = bundle->LoadAssetAsync("Assets/AssetBundles/Config/Notes.txt");
    ASSERT_TRUE(request);
    request->OnCompleted([&](engine::AsyncOperation&) {
        completedInsideCall = insideCall;
        completedOnMainThread = engine::Debug::IsMainThread();
        completedFrame = engine::Time::FrameCount();
    });
    insideCall = false;
    const std::int64_t startFrame = engine::Time::FrameCount();

    ASSERT_TRUE(Finish(request));
    EXPECT_FALSE(completedInsideCall);
    EXPECT_TRUE(completedOnMainThread);
    EXPECT_GE(completedFrame, startFrame);
    const auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->asset);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "notes");
    EXPECT_EQ(text->Name(), "Notes");
    EXPECT_EQ(text->AssetPath(), "Assets/AssetBundles/Config/Notes.txt");
}

TEST_F(AssetLoadingTest, ACachedAssetStillCompletesOnlyAtALaterFrame) {
    const auto bundle = Open("assets-assetbundles-config.assetbundle");
    ASSERT_TRUE(bundle);
    const auto first = bundle->LoadAsset("Assets/AssetBundles/Config/Notes.txt");
    const auto request = bundle->LoadAssetAsync("Assets/AssetBundles/Config/Notes.txt");
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->IsDone());
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->asset, first);
}

TEST_F(AssetLoadingTest, PrefabReferencesResolveToTheAssetsOfOtherOpenArchives) {
    const auto config = Open("assets-assetbundles-config.assetbundle");
    const auto game = Open("assets-assetbundles-game.assetbundle");
    ASSERT_TRUE(config && game);
    const auto notes = config->LoadAsset<engine::TextAsset>("Assets/AssetBundles/Config/Notes.txt");

    const auto request = game->LoadAssetAsync("Assets/AssetBundles/Game/Ring.prefab");
    ASSERT_TRUE(Finish(request));
    const auto prefab = std::dynamic_pointer_cast<engine::Prefab>(request->asset);
    ASSERT_TRUE(prefab && prefab->Root());
    const auto* probe = prefab->Root()->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->notes, notes);
    EXPECT_EQ(game->LoadAsset("Assets/AssetBundles/Game/Ring.prefab"), prefab);
}

TEST_F(AssetLoadingTest, MissingAssetCompletesWithNoneAndLogsIt) {
    const auto bundle = Open("assets-assetbundles-config.assetbundle");
    ASSERT_TRUE(bundle);
    LogCapture log;
    const auto request = bundle->LoadAssetAsync("Assets/AssetBundles/Config/Gone.json");
    ASSERT_TRUE(Finish(request));
    EXPECT_FALSE(request->asset);
    EXPECT_THAT(log.Errors(), Not(IsEmpty()));
    EXPECT_THAT(log.Errors().front(), HasSubstr("Assets/AssetBundles/Config/Gone.json"));
}

TEST_F(AssetLoadingTest, UnreadableArchivesGiveNoBundleAndAnError) {
    WriteFile(tree_.Archive("garbage.assetbundle"), "not a zip at all");
    const std::string archive = ReadFile(tree_.Archive("assets-assetbundles-config.assetbundle"));
    WriteFile(tree_.Archive("truncated.assetbundle"), archive.substr(0, archive.size() / 2));
    for (const char* name :
         {"missing.assetbundle", "garbage.assetbundle", "truncated.assetbundle"}) {
        LogCapture log;
        const auto request = engine::AssetBundle::LoadFromFileAsync(tree_.Archive(name).string());
        ASSERT_TRUE(Finish(request)) << name;
        EXPECT_FALSE(request->assetBundle) << name;
        EXPECT_THAT(log.Errors(), Not(IsEmpty())) << name;
    }
}

TEST_F(AssetLoadingTest, AnArchiveIsNamedByTheNameItRecords) {
    fs::copy_file(tree_.Archive("assets-assetbundles-config.assetbundle"),
                  tree_.Archive("renamed.assetbundle"));
    const auto request =
        engine::AssetBundle::LoadFromFileAsync(tree_.Archive("renamed.assetbundle").string());
    ASSERT_TRUE(Finish(request));
    ASSERT_TRUE(request->assetBundle);
    EXPECT_EQ(request->assetBundle->Name(), "assets-assetbundles-config.assetbundle");
}

TEST_F(AssetLoadingTest, UnloadedArchiveStartsNoLoadsButLoadedObjectsStayUsable) {
    const auto bundle = Open("assets-assetbundles-config.assetbundle");
    ASSERT_TRUE(bundle);
    const auto notes = bundle->LoadAsset<engine::TextAsset>("Assets/AssetBundles/Config/Notes.txt");
    bundle->Unload(true);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAssetAsync("Assets/AssetBundles/Config/Notes.txt"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Text(), "notes");
}

TEST_F(AssetLoadingTest, ResourcesAreFoundByTheirPathWithoutExtension) {
    const auto request = engine::Resources::LoadAsync("Sounds/Click");
    ASSERT_TRUE(Finish(request));
    const auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->asset);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "click");
    EXPECT_EQ(engine::Resources::Load("Sounds/Click"), request->asset);

    LogCapture log;
    for (const char* name : {"Sounds/Missing", "../Resources/Sounds/Click", ""}) {
        const auto missing = engine::Resources::LoadAsync(name);
        ASSERT_TRUE(Finish(missing)) << name;
        EXPECT_FALSE(missing->asset) << name;
    }
}

// A page's copy holds the assets its template named; once the copy is destroyed, releasing
// unused assets lets go of them, but only after the end of the frame that destroyed it, and
// never of what a live object or a load under way still holds.
TEST_F(AssetLoadingTest, UnusedAssetsGoOnlyOnceTheObjectsDestroyedThatFrameAreGone) {
    const auto config = Open("assets-assetbundles-config.assetbundle");
    const auto game = Open("assets-assetbundles-game.assetbundle");
    ASSERT_TRUE(config && game);
    std::weak_ptr<engine::Asset> prefab;
    std::weak_ptr<engine::TextAsset> notes;
    engine::GameObject* copy = nullptr;
    {
        const auto loaded = game->LoadAsset<engine::Prefab>("Assets/AssetBundles/Game/Ring.prefab");
        ASSERT_TRUE(loaded && loaded->Root());
        copy = engine::Instantiate(*loaded->Root());
        prefab = loaded;
        notes = copy->GetComponent<Probe>()->notes;
    }
    const engine::Ref<engine::GameObject> kept = engine::Instantiate(
        *game->LoadAsset<engine::Prefab>("Assets/AssetBundles/Game/Ring.prefab")->Root());
    engine_.MainThread().Post([copy] {
        engine::Destroy(copy);
        engine::Resources::UnloadUnusedAssets();
    });
    engine_.RunFrame();
    EXPECT_FALSE(prefab.expired()) << "released before the destroyed copy was gone";

    const auto pending = game->LoadAssetAsync("Assets/AssetBundles/Game/Ring.prefab");
    engine::AssetStore::UnloadUnusedAssets();
    EXPECT_TRUE(notes.lock()) << "the live copy still holds it";
    ASSERT_TRUE(Finish(pending));
    EXPECT_TRUE(pending->asset) << "a load under way keeps the cached prefab";
    EXPECT_EQ(pending->asset, prefab.lock());

    pending->asset.reset();
    engine::Destroy(kept.Get());
    engine_.RunFrame();
    engine::Resources::UnloadUnusedAssets();
    engine_.RunFrame();
    EXPECT_TRUE(prefab.expired());
    EXPECT_TRUE(notes.expired());
    const auto again = game->LoadAsset<engine::Prefab>("Assets/AssetBundles/Game/Ring.prefab");
    ASSERT_TRUE(again && again->Root());
    EXPECT_EQ(again->Root()->GetComponent<Probe>()->notes->Text(), "notes") << "read anew";
}

}  // namespace
