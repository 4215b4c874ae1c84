// The archive file-name rules (loading and unloading order) and resources-folder names.

#include <gtest/gtest.h>

#include "framework/res/detail/AssetBundleNames.h"

namespace {

using Brix_Framework::AssetBundleNames;

struct NameCase {
    const char* given;
    const char* forLoad;
    const char* forUnload;
};

class ArchiveFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ArchiveFileName, FollowsEachOrderOfSteps) {
    EXPECT_EQ(AssetBundleNames::ForLoad(GetParam().given), GetParam().forLoad);
    EXPECT_EQ(AssetBundleNames::ForUnload(GetParam().given), GetParam().forUnload);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ArchiveFileName,
    ::testing::Values(
        NameCase{"Assets/AssetBundles/Game/GameScenes",
                 "assets-assetbundles-game-gamescenes.assetbundle",
                 "assets-assetbundles-game-gamescenes.assetbundle"},
        NameCase{"Assets/AssetBundles/Config", "assets-assetbundles-config.assetbundle",
                 "assets-assetbundles-config.assetbundle"},
        NameCase{"Assets/AssetBundles/Config.assetbundle", "assets-assetbundles-config.assetbundle",
                 "assets-assetbundles-config.assetbundle"},
        NameCase{"Assets/AssetBundles/My Folder", "assets-assetbundles-my(_)folder.assetbundle",
                 "assets-assetbundles-my(_)folder.assetbundle"},
        // The extension test is on the caller's text: loading sees no ".assetbundle" in this one,
        // unloading looks only after lower-casing.
        NameCase{"Assets/AssetBundles/Config.AssetBundle",
                 "assets-assetbundles-config.assetbundle.assetbundle",
                 "assets-assetbundles-config.assetbundle"},
        NameCase{"", ".assetbundle", ".assetbundle"}));

TEST(ResourcesName, DropsTheFolderPrefixAndEverythingFromTheFirstDot) {
    EXPECT_EQ(AssetBundleNames::ForResources("Assets/Resources/AudioItem.prefab"), "AudioItem");
    EXPECT_EQ(AssetBundleNames::ForResources("Assets/Resources/Sounds/bgm.v2.wav"), "Sounds/bgm");
    EXPECT_EQ(AssetBundleNames::ForResources("Pages/LogoPage"), "Pages/LogoPage");
    EXPECT_EQ(AssetBundleNames::ForResources("Assets/Resources/Assets/Resources/X.png"), "X");
}

}  // namespace
