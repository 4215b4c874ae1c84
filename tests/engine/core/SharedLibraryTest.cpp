#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine::testing {
namespace {

TEST(SharedLibraryTest, AMissingLibraryIsAReasonNotAFailure) {
    std::string error;
    EXPECT_FALSE(SharedLibrary::Open("libno-such-library.so.0", error));
    EXPECT_NE(error.find("libno-such-library.so.0"), std::string::npos) << error;
}

// A table filled in a row: the functions there are found, and the first one missing is the
// reason given, whatever follows it.
TEST(SharedLibraryTest, FindsFunctionsAndNamesTheFirstMissingOne) {
    std::string error;
    const auto library = SharedLibrary::Open("libc.so.6", error);
    ASSERT_TRUE(library) << error;
    decltype(&std::strlen) length = nullptr;
    decltype(&std::strlen) missing = nullptr;
    decltype(&std::strlen) alsoMissing = nullptr;
    library->Find("strlen", length, error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("ring"), 4u);
    library->Find("no_such_function_here", missing, error);
    library->Find("nor_this_one", alsoMissing, error);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(alsoMissing, nullptr);
    EXPECT_NE(error.find("no_such_function_here"), std::string::npos) << error;
    EXPECT_EQ(error.find("nor_this_one"), std::string::npos) << error;
}

struct LengthTable {
    decltype(&std::strlen) length;
};

// A table is whole or absent: one missing function, or the library itself, leaves none and
// the reason.
TEST(SharedLibraryTest, ATableOfFunctionsIsWholeOrComesWithItsReason) {
    struct Case {
        const char* soname;
        const char* function;
        bool whole;
    };
    for (const Case& c :
         {Case{"libc.so.6", "strlen", true}, Case{"libc.so.6", "no_such_function_here", false},
          Case{"libno-such-library.so.0", "strlen", false}}) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.function);
        const LoadedFunctions<LengthTable> loaded = LoadFunctions<LengthTable>(
            c.soname, [&c](const SharedLibrary& library, LengthTable& table, std::string& error) {
                library.Find(c.function, table.length, error);
            });
        std::string reason;
        const LengthTable* table = loaded.Get(reason);
        EXPECT_EQ(table != nullptr, c.whole);
        EXPECT_EQ(reason.empty(), c.whole) << reason;
        if (table) {
            EXPECT_EQ(table->length("rings"), 5u);
        }
    }
}

}  // namespace
}  // namespace engine::testing
