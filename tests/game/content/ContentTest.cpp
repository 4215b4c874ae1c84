// The shipped content, read from the packed data folder the game itself reads: the level table
// and its scenes, every template, the UI table and the sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/audio/AudioPreloadList.h"
#include "framework/core/Extensions.h"
#include "framework/core/SequenceFrameAnim.h"
#include "framework/ui/UIConfig.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIType.h"
#include "game/GameComponents.h"
#include "game/GameLevelConfig.h"
#include "game/RingSparkles.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(WRT_BINARY_DIR) / "data";
const std::string kScenes = "Assets/AssetBundles/Game/GameScenes/";

// What the game's rules take as given about the tank (rings start off the columns by this much,
// inside the walls, within this band).
constexpr float kTankHalfWidth = 4.8f;
constexpr float kColumnKeepOut = 1.0f;
constexpr float kWallKeepOut = 1.0f;
constexpr float kSphereCollider = 0.55f;

// Opens every packed archive once, so references between archives resolve as in the game.
class PackedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllComponents();
        engine::Resources::SetFolder(kData / "Resources");
        for (const auto& entry : fs::directory_iterator(kData / "assetbundle")) {
            if (entry.path().extension() == ".assetbundle") {
                Bundles().push_back(engine::AssetBundle::LoadFromFile(entry.path().string()));
            }
        }
    }
    static void TearDownTestSuite() {
        Bundles().clear();
        engine::Resources::SetFolder({});
    }

    static std::vector<std::shared_ptr<engine::AssetBundle>>& Bundles() {
        static std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
        return bundles;
    }

    static std::shared_ptr<engine::Asset> Load(const std::string& path) {
        for (const auto& bundle : Bundles()) {
            if (bundle && bundle->Contains(path)) {
                return bundle->LoadAsset(path);
            }
        }
        return nullptr;
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }

    static std::vector<std::string> AssetsEndingWith(const std::string& extension) {
        std::vector<std::string> found;
        for (const auto& bundle : Bundles()) {
            for (const std::string& name : bundle->GetAllAssetNames()) {
                if (name.ends_with(extension)) {
                    found.push_back(name);
                }
            }
        }
        return found;
    }

    static std::vector<GameLevelConfig> Levels() {
        const auto text =
            Load<engine::TextAsset>("Assets/AssetBundles/Config/GameLevelConfig.json");
        if (!text) {
            ADD_FAILURE() << "no level table in the packed data";
            return {};
        }
        return GameLevelConfigRoot::FromLevelTableText(text->Text()).GameLevelConfig;
    }

    static std::shared_ptr<engine::Prefab> Scene(const std::string& name) {
        return Load<engine::Prefab>(kScenes + name + ".prefab");
    }
};

// Everything about one column of a level scene that the rules depend on.
struct Column {
    float x = 0;
    const engine::BoxCollider* body = nullptr;
    const engine::BoxCollider* target = nullptr;
    const engine::GameObject* targetObject = nullptr;
};

std::vector<Column> ColumnsOf(const engine::Prefab& scene) {
    std::vector<Column> columns;
    engine::Transform* root = scene.Root()->GetTransform();
    for (int i = 0; i < root->ChildCount(); ++i) {
        engine::GameObject* anchor = root->GetChild(i)->GetGameObject();
        if (!anchor->CompareTag("ColumAnchor")) {
            continue;
        }
        Column column{.x = anchor->GetTransform()->Position().x};
        for (auto* box : anchor->GetComponentsInChildren<engine::BoxCollider>(true)) {
            if (box->GetGameObject()->CompareTag("Target")) {
                column.target = box;
                column.targetObject = box->GetGameObject();
            } else if (box->GetGameObject()->Name() == "Body") {
                column.body = box;
            }
        }
        columns.push_back(column);
    }
    return columns;
}

// Half the column's diagonal across the ring's plane: what a ring's hole must clear.
float ColumnReach(const Column& column) {
    const engine::Vector3& size = column.body->Size();
    return std::hypot(size.x, size.z) / 2;
}

// Length of the rings' start range along x that lies off every column.
float FreeStartWidth(const std::vector<Column>& columns, float middle) {
    const float low = -kTankHalfWidth + kWallKeepOut + middle;
    const float high = kTankHalfWidth - kWallKeepOut - middle;
    constexpr int kSteps = 1000;
    int free = 0;
    for (int i = 0; i <= kSteps; ++i) {
        const float x = low + (high - low) * static_cast<float>(i) / kSteps;
        free += std::all_of(columns.begin(), columns.end(),
                            [&](const Column& c) { return std::abs(x - c.x) >= kColumnKeepOut; });
    }
    return (high - low) * static_cast<float>(free) / (kSteps + 1);
}

TEST_F(PackedContent, LevelTableRunsFromOneWithoutGapsAndGrowsHarder) {
    const std::vector<GameLevelConfig> levels = Levels();
    ASSERT_GE(levels.size(), 24u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(levels[i].level, static_cast<int>(i) + 1);
        EXPECT_GT(levels[i].ring_num, 0);
        EXPECT_GT(levels[i].ring_in_radius, 0);
        EXPECT_LT(levels[i].ring_in_radius, levels[i].ring_out_radius);
    }
    // Holes only get tighter: the room between a ring's spheres and its centre never grows.
    const auto clearance = [](const GameLevelConfig& row) {
        const double thickness = row.ring_out_radius - row.ring_in_radius;
        return row.ring_out_radius - thickness / 2 - kSphereCollider * thickness;
    };
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LE(clearance(levels[i]), clearance(levels[i - 1]) + 1e-9) << "level " << i + 1;
    }
    EXPECT_LT(clearance(levels.back()), clearance(levels.front()));
    EXPECT_GT(levels.back().ring_num, 2 * levels.front().ring_num);
}

TEST_F(PackedContent, LevelOneTeachesTheJetsWithOneRingAndOneColumn) {
    const std::vector<GameLevelConfig> levels = Levels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0].ring_num, 1);
    const auto scene = Scene(levels[0].colum_name);
    ASSERT_TRUE(scene);
    EXPECT_EQ(ColumnsOf(*scene).size(), 1u);
}

// A level that breaks one of these cannot be won, or its rings cannot be placed at all.
TEST_F(PackedContent, EveryLevelsSceneExistsAndCanHoldItsRings) {
    for (const GameLevelConfig& row : Levels()) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " " + row.colum_name);
        testsupport::LogCapture log;
        const auto scene = Scene(row.colum_name);
        ASSERT_TRUE(scene);
        EXPECT_EQ(log.Failures(), std::vector<std::string>{});
        const std::vector<Column> columns = ColumnsOf(*scene);
        ASSERT_FALSE(columns.empty());
        const auto outer = static_cast<float>(row.ring_out_radius);
        const auto thickness = static_cast<float>(row.ring_out_radius - row.ring_in_radius);
        const float middle = outer - thickness / 2;
        for (const Column& column : columns) {
            ASSERT_TRUE(column.body && column.target);
            EXPECT_GT(middle - kSphereCollider * thickness, ColumnReach(column))
                << "the ring's hole does not clear the column at x = " << column.x;
        }
        EXPECT_LE(row.ring_num, 3 * static_cast<int>(columns.size()));
        if (row.level > 1) {
            EXPECT_GE(FreeStartWidth(columns, middle), 0.3f) << "no room to start rings";
        }
        std::vector<float> xs;
        for (const Column& column : columns) {
            xs.push_back(column.x);
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i) {
            EXPECT_GE(xs[i] - xs[i - 1], 2 * outer) << "settled rings on neighbours would collide";
        }
    }
}

// Only a ring the column passes through may count: the target lies inside the column, thinner
// than it, in its lower half, and it is a trigger.
TEST_F(PackedContent, TargetsAreThinTriggersInTheLowerHalfOfTheirColumn) {
    for (const std::string& path : AssetsEndingWith(".prefab")) {
        if (!path.starts_with(kScenes)) {
            continue;
        }
        SCOPED_TRACE(path);
        const auto scene = Load<engine::Prefab>(path);
        ASSERT_TRUE(scene);
        for (const Column& column : ColumnsOf(*scene)) {
            ASSERT_TRUE(column.body && column.target);
            EXPECT_TRUE(column.target->IsTrigger());
            EXPECT_FALSE(column.body->IsTrigger());
            const engine::Vector3 bodySize = column.body->Size();
            const engine::Vector3 targetSize = column.target->Size();
            EXPECT_LT(targetSize.x, bodySize.x);
            EXPECT_LT(targetSize.z, bodySize.z);
            const float bodyCentre = column.body->GetGameObject()->GetTransform()->Position().y;
            const float targetTop =
                column.targetObject->GetTransform()->Position().y + targetSize.y / 2;
            const float bodyBottom = bodyCentre - bodySize.y / 2;
            EXPECT_LE(targetTop, bodyCentre + 0.1f * bodySize.y);
            EXPECT_NEAR(targetTop - targetSize.y, bodyBottom, 0.05f);
        }
    }
}

TEST_F(PackedContent, EveryTemplateLoadsWithoutErrors) {
    std::vector<std::string> prefabs = AssetsEndingWith(".prefab");
    ASSERT_FALSE(prefabs.empty());
    for (const std::string& path : prefabs) {
        SCOPED_TRACE(path);
        testsupport::LogCapture log;
        EXPECT_TRUE(Load<engine::Prefab>(path));
        EXPECT_EQ(log.Failures(), std::vector<std::string>{});
    }
    // The resources folder is asked by path below it, without the extension.
    const fs::path resources = kData / "Resources";
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        if (entry.path().extension() != ".prefab") {
            continue;
        }
        const std::string name =
            fs::relative(entry.path(), resources).replace_extension().generic_string();
        SCOPED_TRACE("Resources/" + name);
        testsupport::LogCapture log;
        EXPECT_TRUE(engine::Resources::Load<engine::Prefab>(name));
        EXPECT_EQ(log.Failures(), std::vector<std::string>{});
    }
    EXPECT_TRUE(engine::Resources::Load<engine::Prefab>("AudioItem"));
}

TEST_F(PackedContent, GameTemplateHasTheTanksPartsAndTheBubbleItsPicture) {
    const auto game = Load<engine::Prefab>("Assets/AssetBundles/Game/Game.prefab");
    ASSERT_TRUE(game);
    for (const char* wall : {"LeftArea", "RightArea", "UpArea", "DownArea"}) {
        const engine::Transform* found = game->Root()->GetTransform()->Find(wall);
        ASSERT_TRUE(found) << wall;
        const auto* box = found->GetGameObject()->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(box) << wall;
        EXPECT_FALSE(box->IsTrigger()) << wall;
    }
    EXPECT_TRUE(game->Root()->GetTransform()->Find("RingContent"));
    EXPECT_TRUE(game->Root()->GetTransform()->Find("GameScene"));

    // A sprite field naming a PNG gets the whole picture.
    const auto bubble = Load<engine::Prefab>("Assets/AssetBundles/Game/Bubble.prefab");
    ASSERT_TRUE(bubble);
    const auto* renderer = bubble->Root()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(renderer && renderer->GetSprite());
    EXPECT_FLOAT_EQ(renderer->GetSprite()->GetRect().width, 112);
    EXPECT_FLOAT_EQ(renderer->GetSprite()->GetRect().height, 112);
}

TEST_F(PackedContent, TheSettleSparkleIsAnIdleTemplateWithItsEightPictures) {
    const auto game = Load<engine::Prefab>("Assets/AssetBundles/Game/Game.prefab");
    ASSERT_TRUE(game);
    const auto* sparkles = game->Root()->GetComponent<RingSparkles>();
    ASSERT_TRUE(sparkles && sparkles->sparkle);
    const engine::GameObject* sparkle = sparkles->sparkle.Get();
    EXPECT_FALSE(sparkle->ActiveSelf()) << "only its copies play";
    EXPECT_TRUE(sparkle->GetComponent<engine::SpriteRenderer>());
    const auto* anim = sparkle->GetComponent<Brix_Framework::SequenceFrameAnim>();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->animType, Brix_Framework::AnimType::SPRITE);
    EXPECT_TRUE(anim->isAwakePlay);
    EXPECT_FALSE(anim->isLoop);
    EXPECT_GT(anim->animSpeed, 0);
    ASSERT_EQ(anim->SpriteArray.size(), 8u);
    for (const auto& picture : anim->SpriteArray) {
        ASSERT_TRUE(picture);
        EXPECT_FLOAT_EQ(picture->GetRect().width, 280);
    }
}

TEST_F(PackedContent, PreloadListHoldsTheJetAndChimeEffects) {
    const auto preload =
        Load<engine::Prefab>("Assets/AssetBundles/CommonAudio/AudioPreload.prefab");
    ASSERT_TRUE(preload);
    auto* list = preload->Root()->GetComponent<Brix_Framework::AudioPreloadList>();
    ASSERT_TRUE(list);
    for (const char* name : {"water", "btn", "correct"}) {
        EXPECT_TRUE(list->GetClip(name)) << name;
    }
}

TEST_F(PackedContent, UITableNamesEveryPageOnceWithTheGuideAboveTheGamePage) {
    const auto text = Load<engine::TextAsset>("Assets/AssetBundles/Config/UIConfig.json");
    ASSERT_TRUE(text);
    const auto table =
        Brix_Framework::Extensions::EncodeToObject<Brix_Framework::UIConfig>(text->Text());
    std::map<std::string, Brix_Framework::UIInfo> byName;
    for (const auto& info : table.UIPanelList) {
        EXPECT_TRUE(byName.emplace(info.UIName, info).second) << "twice: " << info.UIName;
        EXPECT_TRUE(info.IsAB) << info.UIName;
    }
    using Brix_Framework::UIConst;
    for (std::string_view name :
         {UIConst::UI_LOGO_PAGE, UIConst::UI_GAME_PAGE, UIConst::UI_GAME_PASS_PAGE,
          UIConst::UI_GAME_LEVEL_MAP_PAGE, UIConst::UI_GAME_SETTING_PAGE, UIConst::UI_GUIDE_PAGE,
          UIConst::UI_HELP_PAGE, UIConst::UI_REQUEST_EVALUATE_PAGE}) {
        EXPECT_TRUE(byName.contains(std::string(name))) << name;
    }
    ASSERT_TRUE(byName.contains("GuidePage") && byName.contains("GameUIPage"));
    EXPECT_GT(byName["GuidePage"].UIType, byName["GameUIPage"].UIType);
}

TEST_F(PackedContent, EveryPageInTheUITableHasItsTemplate) {
    const auto text = Load<engine::TextAsset>("Assets/AssetBundles/Config/UIConfig.json");
    ASSERT_TRUE(text);
    const auto table =
        Brix_Framework::Extensions::EncodeToObject<Brix_Framework::UIConfig>(text->Text());
    for (const auto& info : table.UIPanelList) {
        const std::string path = "Assets/AssetBundles" + info.ResPath + ".prefab";
        EXPECT_TRUE(Load<engine::Prefab>(path)) << info.UIName << ": " << path;
    }
}

struct SoundCase {
    const char* file;
    double seconds;
    // MP3 frames round the length up, and the decoder may keep the encoder's padding.
    double tolerance;
    bool music;
};

const SoundCase kSounds[] = {
    {"bgm_bg.wav", 22.86, 0.01, true}, {"bgm_1.ogg", 28.8, 0.01, true},
    {"bgm_2.mp3", 27.69, 0.1, true},   {"bgm_3.mp3", 26.67, 0.1, true},
    {"Click.wav", 0.05, 0.01, false},  {"success.mp3", 2.0, 0.1, false},
    {"water.wav", 1.1, 0.01, false},   {"btn.wav", 0.12, 0.01, false},
    {"correct.wav", 0.9, 0.01, false},
};

int Peak(const engine::AudioClip& clip) {
    int peak = 0;
    for (std::int16_t sample : clip.Data()) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// Music loops of at most a minute, mixed under the effects.
TEST_F(PackedContent, SoundsDecodeWithTheirLengthsAndMusicStaysUnderTheEffects) {
    int loudestMusic = 0;
    int quietestEffect = 1 << 16;
    for (const SoundCase& sound : kSounds) {
        SCOPED_TRACE(sound.file);
        const auto clip =
            Load<engine::AudioClip>(std::string("Assets/AssetBundles/CommonAudio/") + sound.file);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->LengthSeconds(), sound.seconds, sound.tolerance);
        EXPECT_EQ(clip->Name(), fs::path(sound.file).stem().string());
        if (sound.music) {
            EXPECT_LE(clip->LengthSeconds(), 60.0);
            loudestMusic = std::max(loudestMusic, Peak(*clip));
        } else {
            quietestEffect = std::min(quietestEffect, Peak(*clip));
        }
    }
    EXPECT_LT(loudestMusic, quietestEffect);
}

}  // namespace
