#include "framework/core/Extensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Brix_Framework {
namespace {

namespace fs = std::filesystem;

struct TextCase {
    std::string input;
    std::string expected;
};

// ---- Pivots -------------------------------------------------------------------------------

TEST(ExtensionsPivots, NinePointsFromBottomLeftToTopRight) {
    struct Case {
        const char* name;
        engine::Vector2 pivot;
        engine::Vector2 expected;
    };
    const Case cases[] = {
        {"Center", Extensions::Pivot_Center(), {0.5f, 0.5f}},
        {"Top", Extensions::Pivot_Top(), {0.5f, 1}},
        {"Bottom", Extensions::Pivot_Bottom(), {0.5f, 0}},
        {"Left", Extensions::Pivot_Left(), {0, 0.5f}},
        {"Right", Extensions::Pivot_Right(), {1, 0.5f}},
        {"TopLeft", Extensions::Pivot_TopLeft(), {0, 1}},
        {"TopRight", Extensions::Pivot_TopRight(), {1, 1}},
        {"BottomLeft", Extensions::Pivot_BottomLeft(), {0, 0}},
        {"BottomRight", Extensions::Pivot_BottomRight(), {1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pivot, c.expected) << c.name;
    }
}

// ---- Escapers -----------------------------------------------------------------------------

TEST(ExtensionsEscapers, StringToUnicodeWritesOneEscapePerUtf16Unit) {
    const TextCase cases[] = {
        {"", ""},
        {"A中", "//u0041//u4E2D"},
        {"\n", "//u000A"},
        // Outside the Basic Multilingual Plane: each surrogate alone is unencodable.
        {"😀", "//uFFFD//uFFFD"},
        {"a😀b", "//u0061//uFFFD//uFFFD//u0062"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Extensions::StringToUnicode(c.input), c.expected) << c.input;
    }
}

TEST(ExtensionsEscapers, PercentEscapersDifferOnlyInHexCase) {
    struct Case {
        std::string input;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        {"", "", ""},
        {"A中", "%41%E4%B8%AD", "%41%e4%b8%ad"},
        {"a b", "%61%20%62", "%61%20%62"},
        {"\n", "%A", "%a"},
        {"😀", "%F0%9F%98%80", "%f0%9f%98%80"},
        {std::string(1, '\0'), "%0", "%0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Extensions::StringToUTF8(c.input), c.upper) << c.input;
        EXPECT_EQ(Extensions::UrlEncode(c.input), c.lower) << c.input;
    }
}

TEST(ExtensionsEscapers, UnicodeToStringDecodesRegularExpressionEscapes) {
    const TextCase cases[] = {
        {"//u0041", "//u0041"},  // a slash is no escape
        {"\\u4E2D", "中"},
        {"\\u4e2d", "中"},
        {"\\uD83D\\uDE00", "😀"},      // a surrogate pair joins into one character
        {"\\uD83D", "\xEF\xBF\xBD"},  // an unpaired surrogate cannot be written as UTF-8
        {"\\x41\\x7a", "Az"},
        {"\\101", "A"},
        {"\\0", std::string(1, '\0')},
        {"\\1012", "A2"},       // at most three octal digits
        {"\\777", "\xC3\xBF"},  // only the low eight bits of an octal value
        {"\\a\\b\\e\\f\\n\\r\\t\\v", "\a\b\x1B\f\n\r\t\v"},
        {"\\cJ\\cj\\c@", std::string("\n\n") + '\0'},
        {"\\.\\*\\\\\\ \\\"", ".*\\ \""},
        {"a\\-b", "a-b"},
        {"no escapes 中", "no escapes 中"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Extensions::UnicodeToString(c.input), c.expected) << c.input;
    }
}

TEST(ExtensionsEscapers, UnicodeToStringRejectsMalformedEscapes) {
    const char* const cases[] = {
        "\\q",   "\\_",   "\\8",     "\\中",  // a letter, digit or underscore of any script
        "abc\\", "\\u12", "\\uZZZZ", "\\x4", "\\c", "\\c1",
    };
    for (const char* input : cases) {
        EXPECT_THROW(Extensions::UnicodeToString(input), std::invalid_argument) << input;
    }
}

TEST(ExtensionsEscapers, Gb2312RoundTripKeepsWhatTheCodePageHolds) {
    const TextCase cases[] = {
        {"", ""},       {"A中文", "A中文"}, {"體", "?"},        // traditional form, not in GB2312
        {"a😀b", "a?b"}, {"한글", "??"},     {"x\xFFy", "x?y"},  // a broken UTF-8 byte
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Extensions::utf8_gb2312(c.input), c.expected) << c.input;
    }
}

// ---- Bytes and text -----------------------------------------------------------------------

TEST(ExtensionsText, GetBytesAndGetStringRoundTripWithoutByteOrderMark) {
    const std::string text =
        "\xEF\xBB\xBF"
        "A中😀";
    const std::vector<std::uint8_t> bytes = Extensions::GetBytes(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(bytes.front(), 0xEF);
    EXPECT_EQ(Extensions::GetString(bytes), text);
}

TEST(ExtensionsText, GetStringReplacesIllFormedSequences) {
    const TextCase cases[] = {
        {"\xFF", "\xEF\xBF\xBD"},
        {"a\xE4\xB8", "a\xEF\xBF\xBD"},  // truncated at the end
        {"\xE4\xB8"
         "A",
         "\xEF\xBF\xBD"
         "A"},                                                     // the next character survives
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong form
    };
    for (const TextCase& c : cases) {
        const std::vector<std::uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(Extensions::GetString(bytes), c.expected);
    }
}

// ---- Time stamps --------------------------------------------------------------------------

TEST(ExtensionsTimeStamp, HalfSecondsRoundToTheEvenNeighbour) {
    using std::chrono::milliseconds;
    struct Case {
        std::int64_t milliseconds;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, 0},    {1500, 2}, {2500, 2},   {3500, 4},   {2499, 2},
        {2501, 3}, {-500, 0}, {-1500, -2}, {-1499, -1}, {1'700'000'000'500, 1'700'000'000},
    };
    for (const Case& c : cases) {
        const std::chrono::system_clock::time_point at{milliseconds(c.milliseconds)};
        EXPECT_EQ(Extensions::GetTimeStamp(at), c.expected) << c.milliseconds << " ms";
    }
}

TEST(ExtensionsTimeStamp, NowIsTheCurrentUnixTime) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_NEAR(static_cast<double>(Extensions::GetTimeStamp()), static_cast<double>(now), 2.0);
}

// ---- Digests and files --------------------------------------------------------------------

class ExtensionsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ =
            fs::temp_directory_path() /
            ("extensions-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path path = directory_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    fs::path directory_;
};

TEST(ExtensionsDigest, Md5OfUtf8Text) {
    const TextCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"中", "aed1dfbc31703955e64806b799b67645"},
        {"A中", "2b62075983e90d9e146ec4d3a85df7b3"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Extensions::GetMD5(c.input), c.expected) << c.input;
    }
}

TEST_F(ExtensionsFiles, FileDigestAndLengthCoverTheWholeContent) {
    // Larger than one read chunk, so the digest must carry across reads.
    std::string content(200 * 1024, 'x');
    content += "A中";
    const fs::path file = Write("big.bin", content);
    EXPECT_EQ(Extensions::GetFileLength(file), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(Extensions::GetFileMD5(file), Extensions::GetMD5(content));

    const fs::path empty = Write("empty.bin", "");
    EXPECT_EQ(Extensions::GetFileLength(empty), 0);
    EXPECT_EQ(Extensions::GetFileMD5(empty), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(ExtensionsFiles, MissingFileErrors) {
    const fs::path missing = directory_ / "missing.bin";
    EXPECT_THROW(Extensions::GetFileLength(missing), fs::filesystem_error);
    EXPECT_THROW(Extensions::GetFileLength(directory_), fs::filesystem_error);

    try {
        Extensions::GetFileMD5(missing);
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        const std::string prefix = "Extensions.GetFileMD5() fail, error:";
        ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
        ASSERT_GT(message.size(), prefix.size());
        EXPECT_NE(message[prefix.size()], ' ') << "the cause follows without a blank";
        EXPECT_NE(message.find("missing.bin"), std::string::npos) << message;
    }
}

// ---- JSON ---------------------------------------------------------------------------------

enum class Layer { Back = 0, Pop = 1, Top = 2 };

struct Row {
    int level = 0;
    int ring_num = 0;
    double ring_out_radius = 0;
    std::string colum_name;
    BRIX_JSON_MEMBERS(level, ring_num, ring_out_radius, colum_name)
};

struct Table {
    std::vector<Row> GameLevelConfig;
    Layer layer = Layer::Back;
    bool enabled = false;
    float scale = 1.5f;
    std::int64_t big = 0;
    std::vector<std::string> tags;
    JsonValue extra;
    BRIX_JSON_MEMBERS(GameLevelConfig, layer, enabled, scale, big, tags, extra)
};

TEST(ExtensionsJson, EncodeToObjectMapsMembersByName) {
    const std::string rows =
        R"([{"level": 1, "ring_num": 3, "ring_out_radius": 0.5, "colum_name": "Colum1"},)"
        R"( {"level": 2, "ring_num": 4, "ring_out_radius": 1, "colum_name": "Colum2"}])";
    const Table table = Extensions::EncodeToObject<Table>(
        "{\"GameLevelConfig\": " + rows +
        R"(, "layer": 2, "enabled": true, "big": 5000000000, "tags": ["a", "b"],)"
        R"( "extra": {"k": [1, null]}, "unknown": {"ignored": 1}})");

    ASSERT_EQ(table.GameLevelConfig.size(), 2u);
    EXPECT_EQ(table.GameLevelConfig[0].level, 1);
    EXPECT_EQ(table.GameLevelConfig[0].ring_num, 3);
    EXPECT_DOUBLE_EQ(table.GameLevelConfig[0].ring_out_radius, 0.5);
    EXPECT_EQ(table.GameLevelConfig[0].colum_name, "Colum1");
    EXPECT_DOUBLE_EQ(table.GameLevelConfig[1].ring_out_radius, 1.0);  // an integer for a real
    EXPECT_EQ(table.layer, Layer::Top);
    EXPECT_TRUE(table.enabled);
    EXPECT_EQ(table.big, 5'000'000'000);
    EXPECT_EQ(table.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.extra.dump(), R"({"k":[1,null]})");
    EXPECT_FLOAT_EQ(table.scale, 1.5f) << "a member the JSON lacks keeps its default";
}

TEST(ExtensionsJson, EncodeWritesMembersByNameAndReadsBackTheSame) {
    Table table;
    table.GameLevelConfig = {{7, 2, 0.25, "中"}};
    table.layer = Layer::Pop;
    table.tags = {"x"};
    table.extra = JsonValue::parse(R"({"z": 1, "a": 2})");

    const std::string text = Extensions::Encode(table);
    EXPECT_EQ(text, R"({"GameLevelConfig":[{"level":7,"ring_num":2,"ring_out_radius":0.25,)"
                    R"("colum_name":"中"}],"layer":1,"enabled":false,"scale":1.5,"big":0,)"
                    R"("tags":["x"],"extra":{"z":1,"a":2}})");
    EXPECT_EQ(Extensions::Encode(Extensions::EncodeToObject<Table>(text)), text);
}

TEST(ExtensionsJson, MappingErrorsReachTheCaller) {
    struct Case {
        const char* json;
        int errorId;  // the library's error number
    };
    const Case cases[] = {
        {R"({"GameLevelConfig": [{"level": "one"}]})", 302},  // text for an integer
        {R"({"GameLevelConfig": {"level": 1}})", 302},        // object for a list
        {R"({"GameLevelConfig": [3]})", 302},                 // number for an object
        {R"({"enabled": 1})", 302},
        {R"([1, 2])", 302},
        {R"({"GameLevelConfig": [{"level": 3000000000}]})", 406},  // would wrap
        {R"({"GameLevelConfig": [{"level": 1e300}]})", 406},       // would be undefined
        {R"({"GameLevelConfig": [{"level": -2147483649}]})", 406},
        {R"({"layer": 1e10})", 406},
        {R"({"scale": 1e39})", 406},        // beyond a float
        {R"({"scale": 1e400})", 406},       // beyond any number the reader holds
        {R"({"GameLevelConfig": [)", 101},  // truncated text
        {"", 101},
    };
    for (const Case& c : cases) {
        try {
            Extensions::EncodeToObject<Table>(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const nlohmann::json::exception& error) {
            EXPECT_EQ(error.id, c.errorId) << c.json << ": " << error.what();
        }
    }
}

TEST(ExtensionsJson, IntegerMembersAcceptTheirWholeRange) {
    const Row row = Extensions::EncodeToObject<Row>(
        R"({"level": -2147483648, "ring_num": 2147483647, "ring_out_radius": 1e300})");
    EXPECT_EQ(row.level, INT32_MIN);
    EXPECT_EQ(row.ring_num, INT32_MAX);
    EXPECT_DOUBLE_EQ(row.ring_out_radius, 1e300);
}

TEST(ExtensionsJson, DecodeAndEncodeKeepMemberOrder) {
    const JsonValue value = Extensions::Decode(R"({"b": 1, "a": [true, 2.5, "x"]})");
    EXPECT_EQ(Extensions::Encode(value), R"({"b":1,"a":[true,2.5,"x"]})");
    EXPECT_THROW(Extensions::Decode("{\"a\": }"), nlohmann::json::parse_error);
}

TEST(ExtensionsJson, AddFieldStoresEachKindAndChains) {
    JsonValue object = JsonValue::object();
    JsonValue& result = Extensions::AddField(object, "json", JsonValue::parse("[1]"));
    EXPECT_EQ(&result, &object);

    Extensions::AddField(
        Extensions::AddField(
            Extensions::AddField(
                Extensions::AddField(Extensions::AddField(object, "text", "中"), "int", 42),
                "float", 0.1f),
            "bool", true),
        "double", 0.1);
    EXPECT_EQ(Extensions::Encode(object),
              R"({"json":[1],"text":"中","int":42,"float":0.10000000149011612,"bool":true,)"
              R"("double":0.1})");
    EXPECT_TRUE(object["bool"].is_boolean());
    EXPECT_TRUE(object["text"].is_string());

    Extensions::AddField(object, "json", std::string_view("replaced"));
    EXPECT_EQ(object.begin().key(), "json") << "a replaced member keeps its place";
    EXPECT_EQ(object["json"], "replaced");
    EXPECT_EQ(object.size(), 6u);
}

}  // namespace
}  // namespace Brix_Framework
