// The content packer: archive layout, dependency lists, determinism and refusal of bad content.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/ZipArchive.h"
#include "tests/engine/assets/ContentFixture.h"

namespace {

using namespace wrt_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Three archives in a chain: Game's prefab names a material in Art, whose shader lies in Shaders.
ContentTree ChainedContent(const fs::path& root) {
    ContentTree tree(root);
    tree.Add("Assets/AssetBundles/Shaders/Plain.shader", "void main() {}\n")
        .Add("Assets/AssetBundles/Art/Ring.mat",
             R"({"shader": "Assets/AssetBundles/Shaders/Plain.shader"})")
        .Add(
            "Assets/AssetBundles/Game/Ring.prefab",
            R"({"name": "Ring", "components": [{"class": "X", "fields": {"m": {"asset": "Assets/AssetBundles/Art/Ring.mat"}}}]})")
        .Add("Assets/AssetBundles/Game/Notes.txt", "notes")
        .Add("Assets/Resources/Sounds/Click.txt", "click");
    return tree;
}

std::unique_ptr<engine::ZipArchive> Open(const fs::path& path) {
    std::string error;
    auto archive = engine::ZipArchive::OpenFile(path.string(), error);
    EXPECT_TRUE(archive) << error;
    return archive;
}

TEST(Packer, ArchivesRecordTheirOwnNamesAndFullEntryPaths) {
    const ContentTree tree = ChainedContent(ScratchFolder());
    ASSERT_EQ(tree.Pack().status, 0);

    auto game = Open(tree.Archive("assets-assetbundles-game.assetbundle"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Comment(), "assets-assetbundles-game.assetbundle");
    EXPECT_THAT(game->EntryNames(), ElementsAre("Assets/AssetBundles/Game/Notes.txt",
                                                "Assets/AssetBundles/Game/Ring.prefab"));
    std::string error;
    const auto notes = game->Read("Assets/AssetBundles/Game/Notes.txt", error);
    ASSERT_TRUE(notes);
    EXPECT_EQ(std::string(notes->begin(), notes->end()), "notes");
    EXPECT_EQ(ReadFile(tree.Data() / "Resources" / "Sounds" / "Click.txt"), "click");
}

TEST(Packer, ManifestListsEveryDependencyAfterTheOnesItNeeds) {
    const ContentTree tree = ChainedContent(ScratchFolder());
    ASSERT_EQ(tree.Pack().status, 0);

    auto archive = Open(tree.Archive("assetbundle"));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->Comment(), "assetbundle");
    std::string error;
    const auto bytes = archive->Read(engine::AssetBundleManifest::kEntryName, error);
    ASSERT_TRUE(bytes) << error;
    const auto manifest =
        engine::AssetBundleManifest::Parse(std::string(bytes->begin(), bytes->end()), error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_THAT(manifest->GetAllDependencies("assets-assetbundles-game.assetbundle"),
                ElementsAre("assets-assetbundles-shaders.assetbundle",
                            "assets-assetbundles-art.assetbundle"));
    EXPECT_THAT(manifest->GetAllDependencies("assets-assetbundles-shaders.assetbundle"), IsEmpty());
}

TEST(Packer, SameContentGivesTheSameBytes) {
    const fs::path root = ScratchFolder();
    const ContentTree tree = ChainedContent(root);
    ASSERT_EQ(tree.Pack(root / "first").status, 0);
    ASSERT_EQ(tree.Pack(root / "second").status, 0);

    for (const auto& entry : fs::recursive_directory_iterator(root / "first")) {
        if (entry.is_regular_file()) {
            const fs::path twin = root / "second" / fs::relative(entry.path(), root / "first");
            EXPECT_EQ(ReadFile(entry.path()), ReadFile(twin)) << entry.path();
        }
    }
}

TEST(Packer, ResourceListNamesEveryArchiveWithDigestAndSize) {
    const ContentTree tree = ChainedContent(ScratchFolder());
    ASSERT_EQ(tree.Pack().status, 0);

    std::istringstream lines(ReadFile(tree.Data() / "files.txt"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find('|');
        const auto second = line.find('|', first + 1);
        const std::string name = line.substr(0, first);
        const std::string digest = line.substr(first + 1, second - first - 1);
        EXPECT_EQ(digest.size(), 32u) << line;
        EXPECT_EQ(std::stoull(line.substr(second + 1)), fs::file_size(tree.Data() / name)) << line;
        names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("assetbundle/assetbundle",
                                   "assetbundle/assets-assetbundles-art.assetbundle",
                                   "assetbundle/assets-assetbundles-game.assetbundle",
                                   "assetbundle/assets-assetbundles-shaders.assetbundle"));
}

TEST(Packer, RepackingDropsArchivesOfRemovedFolders) {
    const ContentTree tree = ChainedContent(ScratchFolder());
    ASSERT_EQ(tree.Pack().status, 0);
    fs::remove(tree.Content() / "Assets/AssetBundles/Game/Ring.prefab");
    fs::remove(tree.Content() / "Assets/AssetBundles/Game/Notes.txt");
    ASSERT_EQ(tree.Pack().status, 0);
    EXPECT_FALSE(fs::exists(tree.Archive("assets-assetbundles-game.assetbundle")));
}

struct BadContent {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string namedFile;
    std::string problem;
};

class PackerRefuses : public ::testing::TestWithParam<BadContent> {};

TEST_P(PackerRefuses, NamingTheFileAndTheProblemAndWritingNothing) {
    const BadContent& bad = GetParam();
    ContentTree tree(ScratchFolder());
    for (const auto& [path, text] : bad.files) {
        tree.Add(path, text);
    }
    const PackResult result = tree.Pack();
    EXPECT_NE(result.status, 0);
    EXPECT_THAT(result.errors, HasSubstr(bad.namedFile));
    EXPECT_THAT(result.errors, HasSubstr(bad.problem));
    EXPECT_FALSE(fs::exists(tree.Data()));
}

INSTANTIATE_TEST_SUITE_P(
    Content, PackerRefuses,
    ::testing::Values(
        BadContent{"BrokenJson",
                   {{"Assets/AssetBundles/Config/UIConfig.json", R"({"UIPanelList": [)"}},
                   "Assets/AssetBundles/Config/UIConfig.json",
                   "broken JSON"},
        BadContent{"MissingReference",
                   {{"Assets/AssetBundles/Game/A.prefab",
                     R"({"c": {"asset": "Assets/AssetBundles/Game/Gone.png"}})"}},
                   "Assets/AssetBundles/Game/A.prefab",
                   "reference to missing asset Assets/AssetBundles/Game/Gone.png"},
        BadContent{"MissingShader",
                   {{"Assets/AssetBundles/Art/A.mat",
                     R"({"shader": "Assets/AssetBundles/Art/None.shader"})"}},
                   "Assets/AssetBundles/Art/A.mat",
                   "reference to missing asset"},
        BadContent{"AssetCycle",
                   {{"Assets/AssetBundles/Game/A.prefab",
                     R"({"r": {"asset": "Assets/AssetBundles/Game/B.prefab"}})"},
                    {"Assets/AssetBundles/Game/B.prefab",
                     R"({"r": {"asset": "Assets/AssetBundles/Game/A.prefab"}})"}},
                   "Assets/AssetBundles/Game/B.prefab",
                   "dependency cycle"},
        BadContent{"ArchiveCycle",
                   {{"Assets/AssetBundles/One/A.prefab",
                     R"({"r": {"asset": "Assets/AssetBundles/Two/B.txt"}})"},
                    {"Assets/AssetBundles/One/C.txt", "c"},
                    {"Assets/AssetBundles/Two/B.txt", "b"},
                    {"Assets/AssetBundles/Two/D.prefab",
                     R"({"r": {"asset": "Assets/AssetBundles/One/C.txt"}})"}},
                   "Assets/AssetBundles/",
                   "dependency cycle: assets-assetbundles-one.assetbundle"},
        BadContent{"FoldersWithOneFileName",
                   {{"Assets/AssetBundles/Art/A.txt", "a"}, {"Assets/AssetBundles/art/B.txt", "b"}},
                   "Assets/AssetBundles/",
                   "both pack into assets-assetbundles-art.assetbundle"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
