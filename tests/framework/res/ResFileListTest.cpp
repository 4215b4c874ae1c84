// The resource list format: stripping, line breaks, and the lines that cannot be entries.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/res/ResFileList.h"

namespace {

using Brix_Framework::ResFileInfo;
using Brix_Framework::ResFileList;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(ResFileListTest, BlanksAroundFieldsAndExtraFieldsDoNotMatter) {
    std::vector<std::string> problems;
    const auto plain = ResFileList::ParseServer("a/x.bin|d41d8|12\n", problems);
    const auto spaced = ResFileList::ParseServer(
        "  \n\t a/x.bin \t|  d41d8 | 12 | later fields \r\n\n  ", problems);
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(plain, spaced);
    EXPECT_EQ(plain.at("a/x.bin"), (ResFileInfo{"a/x.bin", "d41d8", 12}));
}

TEST(ResFileListTest, TheLocalListBreaksLinesAtEveryUsualLineBreak) {
    std::vector<std::string> problems;
    const auto entries = ResFileList::ParseLocal("a|1|1\rb|2|2\r\nc|3|3\nd|4|4", problems);
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(entries.size(), 4u);
    // The server's reply is split at line feeds only, so a lone carriage return joins two lines
    // into one whose size field is "1\rb".
    EXPECT_THAT(ResFileList::ParseServer("a|1|1\rb|2|2", problems), IsEmpty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("size"));
}

TEST(ResFileListTest, LinesThatCannotBeEntriesAreLeftOutAndNamed) {
    struct Case {
        std::string line;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"a.bin|d41d8", "fewer than three fields"},
        {"a.bin", "fewer than three fields"},
        {"|d41d8|3", "no name or no digest"},
        {"a.bin||3", "no name or no digest"},
        {"a.bin|d41d8|three", "no number"},
        {"a.bin|d41d8|-3", "no number"},
        {"a.bin|d41d8|3.5", "no number"},
        {"a.bin|d41d8|99999999999999999999", "no number"},
        {"../a.bin|d41d8|3", "outside"},
        {"x/../../a.bin|d41d8|3", "outside"},
        {"/etc/passwd|d41d8|3", "outside"},
        {"x\\a.bin|d41d8|3", "outside"},
        {"C:a.bin|d41d8|3", "outside"},
        {"x//a.bin|d41d8|3", "outside"},
        {"./a.bin|d41d8|3", "outside"},
        {"files.txt|d41d8|3", "outside"},
        {"x/a.bin.partial|d41d8|3", "outside"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_THAT(ResFileList::ParseServer(c.line, problems), IsEmpty()) << c.line;
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_THAT(problems[0], HasSubstr(c.problem)) << c.line;
    }
}

TEST(ResFileListTest, ANameListedTwiceKeepsItsFirstEntry) {
    std::vector<std::string> problems;
    const auto entries = ResFileList::ParseServer("a|first|1\nb|x|2\na|second|3", problems);
    EXPECT_EQ(entries.at("a").resMD5, "first");
    EXPECT_THAT(problems, ElementsAre(HasSubstr("listed before")));
}

TEST(ResFileListTest, WrittenListsReadBackTheSame) {
    std::vector<std::string> problems;
    const auto entries =
        ResFileList::ParseServer("b/y.bin|AbC|9223372036854775807\na/x.bin|d41d8|0", problems);
    EXPECT_EQ(ResFileList::Write(entries), "a/x.bin|d41d8|0\nb/y.bin|AbC|9223372036854775807\n");
    EXPECT_EQ(ResFileList::ParseLocal(ResFileList::Write(entries), problems), entries);
    EXPECT_THAT(problems, IsEmpty());
}

}  // namespace
