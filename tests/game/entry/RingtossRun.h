#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/UniqueTempDir.h"

// One data folder shared by the runs of a test, and the real binary run headless on the
// build's packed content with a script.
class RingtossRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = UniqueTempDir("ringtoss");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::filesystem::remove_all(folder_);
        }
    }

    std::filesystem::path DataDir() const { return folder_ / "data"; }
    std::filesystem::path File(const std::string& name) const { return folder_ / name; }

    // Runs the script (lines joined with newlines) and returns the exit status. `dump NAME`
    // lines may name bare files: they land in the test's folder.
    int Run(const std::vector<std::string>& lines) {
        const std::filesystem::path script =
            folder_ / ("script" + std::to_string(++runs_) + ".txt");
        {
            std::ofstream out(script);
            for (const std::string& line : lines) {
                out << line << '\n';
            }
        }
        const std::string command =
            std::string("cd '") + folder_.string() + "' && '" + RINGTOSS +
            "' --headless --content '" WRT_BINARY_DIR "/data' --data-dir '" + DataDir().string() +
            "' --script '" + script.string() + "' > run" + std::to_string(runs_) + ".log 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(File(name));
        if (!in) {
            ADD_FAILURE() << "no dump " << name;
            return nlohmann::json::object();
        }
        return nlohmann::json::parse(in);
    }

    // The "Log" entries of the run's log files (their messages), oldest file first.
    std::vector<std::string> LogMessages() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "log")) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        // "2024/1/31 9:45:01 Log L:message": the date and time, then the kind.
        constexpr std::string_view kMarker = " Log L:";
        std::vector<std::string> messages;
        for (const auto& file : files) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                const std::size_t marker = line.find(kMarker);
                const std::size_t timeStart = line.find(' ');
                if (marker != std::string::npos && timeStart < marker &&
                    line.find(' ', timeStart + 1) == marker && !line.empty() &&
                    std::isdigit(static_cast<unsigned char>(line[0]))) {
                    messages.push_back(line.substr(marker + kMarker.size()));
                }
            }
        }
        return messages;
    }

    static std::vector<std::string> PageNames(const nlohmann::json& dump, bool activeOnly = true) {
        std::vector<std::string> names;
        for (const auto& page : dump["pages"]) {
            if (!activeOnly || page["active"].get<bool>()) {
                names.push_back(page["name"]);
            }
        }
        return names;
    }

private:
    std::filesystem::path folder_;
    int runs_ = 0;
};
