#pragma once

// The real ringtoss as a child process: its output goes to files, and it can be waited for with
// a deadline or killed without warning.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace reliability {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Finished {
    // The exit status, or -1 when the run did not end by itself within its time.
    int exitStatus = -1;
    int signal = 0;
    std::string out;
    std::string err;

    bool Hung() const { return exitStatus == -1 && signal == 0; }
    // What the sanitizers print when they find something.
    bool SanitizerReport() const {
        return err.find("ERROR: AddressSanitizer") != std::string::npos ||
               err.find("ERROR: LeakSanitizer") != std::string::npos ||
               err.find("runtime error:") != std::string::npos;
    }
};

class RingtossProcess {
public:
    // Starts `RINGTOSS` with `arguments`; stdout and stderr land in `outputFolder`.
    RingtossProcess(const std::vector<std::string>& arguments, const fs::path& outputFolder)
        : outPath_(outputFolder / "stdout.txt"), errPath_(outputFolder / "stderr.txt") {
        fs::create_directories(outputFolder);
        std::vector<std::string> words{RINGTOSS};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, RINGTOSS, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RingtossProcess() {
        if (pid_ > 0) {
            Kill();
        }
    }
    RingtossProcess(const RingtossProcess&) = delete;
    RingtossProcess& operator=(const RingtossProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // Waits up to `limit` of real time; a run still going then is killed and counts as hung.
    Finished Wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                Kill();
                return Collect(-1, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pid_ = -1;
        return WIFEXITED(status) ? Collect(WEXITSTATUS(status), 0)
                                 : Collect(-1, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }

    // SIGKILL: no handler runs, nothing is flushed or closed. Only ever to the child itself: a
    // process that never started has no id, and kill() with none would reach every process.
    Finished Kill() {
        if (pid_ <= 0) {
            return Collect(-1, 0);
        }
        int status = 0;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return Collect(-1, SIGKILL);
    }

private:
    Finished Collect(int exitStatus, int signal) const {
        return {exitStatus, signal, ReadText(outPath_), ReadText(errPath_)};
    }

    fs::path outPath_;
    fs::path errPath_;
    pid_t pid_ = -1;
};

// A fresh folder for one test's runs; it stays behind when the test failed, for a look.
class RunFolder {
public:
    explicit RunFolder(const fs::path& path) : path_(path) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~RunFolder() {
        if (!::testing::Test::HasFailure()) {
            fs::remove_all(path_);
        }
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Runs ringtoss to its end (or its deadline).
inline Finished RunRingtoss(const std::vector<std::string>& arguments, const fs::path& folder,
                            std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    RingtossProcess process(arguments, folder);
    return process.Started() ? process.Wait(limit) : Finished{};
}

}  // namespace reliability
