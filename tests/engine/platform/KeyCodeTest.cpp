#include "engine/platform/KeyCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

TEST(KeyCodeTest, EveryKeyHasAUniqueNameThatLeadsBackToIt) {
    std::set<std::string> names;
    for (int i = static_cast<int>(KeyCode::A); i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name(KeyCodeName(key));
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_EQ(KeyCodeFromName(name), key);
    }
}

TEST(KeyCodeTest, NamesReadAsScriptsWriteThem) {
    const std::pair<const char*, KeyCode> cases[] = {
        {"c", KeyCode::C},           {"SPACE", KeyCode::Space}, {"f11", KeyCode::F11},
        {"0", KeyCode::Alpha0},      {"up", KeyCode::UpArrow},  {"Escape", KeyCode::Escape},
        {"return", KeyCode::Return},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
}

TEST(KeyCodeTest, NamesOfNoKeyReadNone) {
    for (const char* name : {"", "None", "F13", "Ctrl", "AA", "Count"}) {
        EXPECT_EQ(KeyCodeFromName(name), std::nullopt) << name;
    }
}

}  // namespace
}  // namespace engine
