// Prefabs from JSON: the tree, component fields, references inside the prefab and to assets, and
// one logged error per problem with the object still built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/detail/AssetDecoder.h"
#include "engine/assets/PrefabLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/engine/assets/Probe.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace wrt_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;
using testsupport::LogCapture;

constexpr const char* kPrefabPath = "Assets/AssetBundles/Game/Ring.prefab";
constexpr const char* kNotesPath = "Assets/AssetBundles/Config/Notes.txt";

class PrefabLoaderTest : public ::testing::Test {
protected:
    PrefabLoaderTest() { engine::ComponentRegistry::Register<Probe>(); }

    std::shared_ptr<engine::Prefab> Parse(const std::string& text) {
        return engine::PrefabLoader::Parse(kPrefabPath, text, [this](const std::string& path) {
            return path == kNotesPath ? notes_ : nullptr;
        });
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    std::shared_ptr<engine::TextAsset> notes_ = std::make_shared<engine::TextAsset>("Notes", "n");
};

constexpr const char* kRing = R"({
  "name": "Ring", "tag": "Player", "layer": 5,
  "transform": {"localPosition": [1, 2, 3], "localScale": {"x": 2, "y": 2, "z": 2}},
  "components": [{"class": "Probe", "fields": {
      "count": 3, "speed": 1.5, "label": "环", "offset": [0, 1, 0], "tint": "#FF000080",
      "target": {"path": "Child/Sub"}, "anchor": {"path": "Child", "class": "Transform"},
      "notes": {"asset": "Assets/AssetBundles/Config/Notes.txt"}, "steps": [4, 5]}}],
  "children": [{"name": "Child", "active": false, "children": [{"name": "Sub"}]}]
})";

TEST_F(PrefabLoaderTest, BuildsTheTreeWithEveryKindOfField) {
    LogCapture log;
    const auto prefab = Parse(kRing);
    ASSERT_TRUE(prefab && prefab->Root());
    EXPECT_THAT(log.Errors(), SizeIs(0));

    engine::GameObject* root = prefab->Root();
    EXPECT_EQ(prefab->Name(), "Ring");
    EXPECT_EQ(root->Tag(), "Player");
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_EQ(root->GetTransform()->LocalPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(root->GetTransform()->LocalScale(), engine::Vector3(2));
    const auto* probe = root->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "环");
    EXPECT_EQ(probe->offset, engine::Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(probe->tint.r, 1.0f);
    EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_THAT(probe->steps, ElementsAre(4, 5));
    EXPECT_EQ(probe->notes, notes_);
    engine::Transform* child = root->GetTransform()->Find("Child");
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->GetGameObject()->ActiveSelf());
    EXPECT_EQ(probe->anchor.Get(), child);
    EXPECT_EQ(probe->target.Get(), root->GetTransform()->Find("Child/Sub")->GetGameObject());
}

TEST_F(PrefabLoaderTest, InstantiatedCopyPointsAtItsOwnParts) {
    const auto prefab = Parse(kRing);
    ASSERT_TRUE(prefab && prefab->Root());

    engine::GameObject* copy = engine::Instantiate(*prefab->Root());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetScene(), &engine_.GetScene());
    const auto* probe = copy->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->target.Get(), copy->GetTransform()->Find("Child/Sub")->GetGameObject());
    EXPECT_EQ(probe->anchor.Get(), copy->GetTransform()->Find("Child"));
    EXPECT_EQ(probe->notes, notes_);
    EXPECT_NE(probe->target.Get(),
              prefab->Root()->GetTransform()->Find("Child/Sub")->GetGameObject());
}

struct Problem {
    const char* what;
    std::string components;  // the root's "components" list
    std::string field;       // as the error names it
    std::string message;
};

class PrefabProblems : public PrefabLoaderTest, public ::testing::WithParamInterface<Problem> {};

TEST_P(PrefabProblems, OneErrorNamingPrefabObjectAndFieldAndTheRestStillBuilt) {
    const Problem& problem = GetParam();
    LogCapture log;
    const auto prefab = Parse(
        R"({"name": "Ring", "components": [)" + problem.components +
        R"(, {"class": "Probe", "fields": {"label": "kept"}}], "children": [{"name": "Child"}]})");
    ASSERT_TRUE(prefab && prefab->Root());

    ASSERT_THAT(log.Errors(), SizeIs(1));
    const std::string error = log.Errors().front();
    EXPECT_THAT(error, HasSubstr(kPrefabPath));
    EXPECT_THAT(error, HasSubstr("object \"Ring\""));
    EXPECT_THAT(error, HasSubstr("field \"" + problem.field + "\""));
    EXPECT_THAT(error, HasSubstr(problem.message));
    const auto probes = prefab->Root()->GetComponents<Probe>();
    ASSERT_FALSE(probes.empty());
    EXPECT_EQ(probes.back()->label, "kept");
    EXPECT_TRUE(prefab->Root()->GetTransform()->Find("Child"));
}

INSTANTIATE_TEST_SUITE_P(
    Content, PrefabProblems,
    ::testing::Values(
        Problem{"UnknownClass", R"({"class": "Nope"})", "components", "unknown class Nope"},
        Problem{"UnknownField", R"({"class": "Probe", "fields": {"colour": 1}})", "Probe.colour",
                "unknown field"},
        Problem{"WrongType", R"({"class": "Probe", "fields": {"count": "three"}})", "Probe.count",
                "wrong type"},
        Problem{"NoSuchObject", R"({"class": "Probe", "fields": {"target": {"path": "Nobody"}}})",
                "Probe.target", "no object at path \"Nobody\""},
        Problem{"NoSuchComponent",
                R"({"class": "Probe", "fields": {"anchor": {"path": "Child", "class": "Probe"}}})",
                "Probe.anchor", "no Probe on \"Child\""},
        Problem{"ReferenceOfAnotherClass",
                R"({"class": "Probe", "fields": {"target": {"path": "", "class": "Transform"}}})",
                "Probe.target", "does not fit"},
        Problem{"MissingAsset",
                R"({"class": "Probe", "fields": {"notes": {"asset": "Assets/Gone.txt"}}})",
                "Probe.notes", "asset Assets/Gone.txt not found"},
        Problem{"ListOfWrongShape", R"({"class": "Probe", "fields": {"steps": 4}})", "Probe.steps",
                "expected a list"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PrefabLoaderTest, UnusableDocumentsGiveNoPrefabAndOneError) {
    for (const char* text : {R"({"name": )", "[1, 2]", "\"Ring\""}) {
        LogCapture log;
        EXPECT_FALSE(Parse(text)) << text;
        EXPECT_THAT(log.Errors(), SizeIs(1)) << text;
    }
}

std::string NestedPrefab(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "N", "children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

TEST_F(PrefabLoaderTest, NestingBeyondTheLimitIsReportedNotFollowed) {
    LogCapture log;
    const auto prefab = Parse(NestedPrefab(engine::PrefabLoader::kMaxDepth + 10));
    ASSERT_TRUE(prefab);
    EXPECT_THAT(log.Errors(), SizeIs(1));
    EXPECT_THAT(log.Errors().front(), HasSubstr("nested deeper"));
}

// Hostile content: the asset worker looks for the assets a prefab names before the loader sees
// its depth, so that walk must survive any nesting too.
TEST_F(PrefabLoaderTest, FiftyThousandLevelsDeepNeitherWalkRunsOutOfStack) {
    const std::string text = NestedPrefab(50'000);
    const auto document = nlohmann::json::parse(text);
    EXPECT_THAT(engine::AssetDecoder::References(engine::AssetKind::Prefab, document), SizeIs(0));
    LogCapture log;
    EXPECT_TRUE(Parse(text));
    EXPECT_THAT(log.Errors(), SizeIs(1));
}

}  // namespace
