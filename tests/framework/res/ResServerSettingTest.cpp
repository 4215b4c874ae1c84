// Where the file list and the entries of a resource server lie, from the address a user gives.

#include <gtest/gtest.h>

#include "framework/res/ResServerSetting.h"

namespace {

using Brix_Framework::ResServerSetting;

TEST(ResServerSettingTest, TheAddressNamesTheContentFolderOrItsList) {
    for (const std::string url :
         {"http://127.0.0.1:8000", "http://127.0.0.1:8000/", "http://127.0.0.1:8000/files.txt"}) {
        EXPECT_EQ(ResServerSetting::FileListUrl(url), "http://127.0.0.1:8000/files.txt") << url;
    }
    EXPECT_EQ(ResServerSetting::FileListUrl("http://host/v2/content"),
              "http://host/v2/content/files.txt");
    EXPECT_EQ(ResServerSetting::FileListUrl("http://host/myfiles.txt"),
              "http://host/myfiles.txt/files.txt");
}

TEST(ResServerSettingTest, EntryNamesAreEscapedOutsideThePlainUrlCharacters) {
    EXPECT_EQ(ResServerSetting::EntryUrl("http://host/data/",
                                         "assetbundle/assets-my(_)folder.assetbundle"),
              "http://host/data/assetbundle/assets-my(_)folder.assetbundle");
    EXPECT_EQ(ResServerSetting::EntryUrl("http://host/data", "a b/c?d#e%f.txt"),
              "http://host/data/a%20b/c%3Fd%23e%25f.txt");
}

}  // namespace
