#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// A temporary folder of the current test alone: CTest runs tests in parallel processes, and the
// release and sanitizer builds may run the same test at once.
inline std::filesystem::path UniqueTempDir(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + test->test_suite_name() + "_" + test->name() + "_" +
                       std::to_string(getpid());
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return std::filesystem::path(::testing::TempDir()) / name;
}
