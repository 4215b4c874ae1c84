#pragma once

// A real content tree in a scratch folder, packed by the real packer into a real data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace wrt_test {

namespace fs = std::filesystem;

inline fs::path ScratchFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder =
        fs::path(WRT_BINARY_DIR) / "test-scratch" / test->test_suite_name() / test->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PackResult {
    int status = 0;
    std::string errors;
};

class ContentTree {
public:
    explicit ContentTree(fs::path root) : root_(std::move(root)) {}

    // `path` is a project path: "Assets/AssetBundles/Config/A.json".
    ContentTree& Add(const std::string& path, const std::string& text) {
        WriteFile(root_ / "content" / path, text);
        return *this;
    }

    fs::path Content() const { return root_ / "content"; }
    fs::path Data() const { return root_ / "data"; }
    fs::path Archive(const std::string& fileName) const {
        return Data() / "assetbundle" / fileName;
    }

    PackResult Pack(const fs::path& out) const {
        const fs::path errors = root_ / "pack-errors.txt";
        const std::string command = "python3 '" + std::string(WRT_SOURCE_DIR) +
                                    "/tools/pack_content.py' --content '" + Content().string() +
                                    "' --out '" + out.string() + "' 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        return {status, ReadFile(errors)};
    }
    PackResult Pack() const { return Pack(Data()); }

private:
    fs::path root_;
};

}  // namespace wrt_test
