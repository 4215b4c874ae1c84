// The real ringtoss, headless, updating its content from a real server on loopback that serves a
// packed data folder: a first run takes everything, a second only the list, a changed level table
// is played, failures leave the game starting on the packaged content, and a run killed in the
// middle of a download is finished by the next one.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/UniqueTempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testsupport::LoopbackServer;

const std::string kConfigArchive = "assetbundle/assets-assetbundles-config.assetbundle";
const std::string kAudioArchive = "assetbundle/assets-assetbundles-commonaudio.assetbundle";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// name -> (digest, size) of a files.txt.
std::map<std::string, std::pair<std::string, std::uintmax_t>> ListOf(const fs::path& file) {
    std::map<std::string, std::pair<std::string, std::uintmax_t>> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find('|');
        const std::size_t second = line.find('|', first + 1);
        entries[line.substr(0, first)] = {line.substr(first + 1, second - first - 1),
                                          std::stoull(line.substr(second + 1))};
    }
    return entries;
}

class UpdateRunTest : public ::testing::Test {
public:
    UpdateRunTest() : folder_(UniqueTempDir("update")) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The server's content folder starts as this build's packed data folder.
        fs::copy(WRT_BINARY_DIR "/data", Served(), fs::copy_options::recursive);
        server_ = std::make_unique<LoopbackServer>(Served());
        WriteScript();
    }
    ~UpdateRunTest() override {
        if (!HasFailure()) {
            fs::remove_all(folder_);
        }
    }

    fs::path Served() const { return folder_ / "served"; }
    fs::path DataDir() const { return folder_ / "data"; }
    fs::path Downloaded() const { return DataDir() / "serverassets"; }

    void WriteScript() const {
        std::ofstream(folder_ / "script.txt") << "frames 90\ndump state.json\nquit\n";
    }

    // Starts ringtoss headless with the script; its output, every log message, goes to runN.log.
    pid_t Start(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {RINGTOSS,
                                         "--headless",
                                         "--verbose",
                                         "--content",
                                         WRT_BINARY_DIR "/data",
                                         "--data-dir",
                                         DataDir().string(),
                                         "--script",
                                         (folder_ / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const std::string log = (folder_ / ("run" + std::to_string(++runs_) + ".log")).string();
        const std::string workDir = folder_.string();
        const pid_t child = fork();
        if (child == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            if (chdir(workDir.c_str()) == 0) {
                execv(argv[0], argv.data());
            }
            _exit(127);
        }
        return child;
    }
    static int Wait(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    int Run(const std::vector<std::string>& extra = {}) { return Wait(Start(extra)); }
    int RunWithServer() { return Run({"--update-url", url_.empty() ? server_->Url("/") : url_}); }

    std::string LastLog() const {
        return ReadFile(folder_ / ("run" + std::to_string(runs_) + ".log"));
    }
    nlohmann::json Dump() const { return nlohmann::json::parse(ReadFile(folder_ / "state.json")); }
    static bool OnLevelOne(const nlohmann::json& dump) {
        for (const auto& page : dump["pages"]) {
            if (page["name"] == "GameUIPage" && page["active"] == true) {
                return dump["level"]["current"] == 1;
            }
        }
        return false;
    }
    std::vector<std::string> EntryRequests() const {
        std::vector<std::string> entries;
        for (const std::string& path : server_->Requests()) {
            if (path != "/files.txt") {
                entries.push_back(path.substr(1));
            }
        }
        return entries;
    }
    // Every entry of the served list in place with its digest and size, and the list itself.
    bool DownloadedMatchesServed() const {
        const auto served = ListOf(Served() / "files.txt");
        for (const auto& [name, entry] : served) {
            const fs::path file = Downloaded() / name;
            if (!fs::exists(file) || fs::file_size(file) != entry.second ||
                Md5Of(file) != entry.first) {
                return false;
            }
        }
        return ListOf(Downloaded() / "files.txt") == served;
    }
    static std::string Md5Of(const fs::path& file) {
        const std::string command = "md5sum '" + file.string() + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        char digest[33] = {};
        const std::size_t read = std::fread(digest, 1, 32, pipe);
        pclose(pipe);
        return std::string(digest, read);
    }
    // Files under real names in the downloaded content; a run that failed may leave verified
    // downloads beside their places, but nothing else.
    std::vector<std::string> RealFiles() const {
        std::vector<std::string> found;
        if (fs::exists(Downloaded())) {
            for (const auto& file : fs::recursive_directory_iterator(Downloaded())) {
                if (file.is_regular_file() && file.path().extension() != ".partial") {
                    found.push_back(fs::relative(file.path(), Downloaded()).generic_string());
                }
            }
        }
        return found;
    }

    // The shipped content again, with level 1 holding two rings, packed by the real packer.
    fs::path PackWithTwoRingsOnLevelOne() const {
        const fs::path copy = folder_ / "content";
        fs::create_directories(copy);
        fs::copy(WRT_SOURCE_DIR "/content/Assets", copy / "Assets", fs::copy_options::recursive);
        const fs::path levels = copy / "Assets/AssetBundles/Config/GameLevelConfig.json";
        std::string text = ReadFile(levels);
        text.replace(text.find("\"ring_num\": 1"), 13, "\"ring_num\": 2");
        std::ofstream(levels, std::ios::binary) << text;
        const fs::path out = folder_ / "repacked";
        const std::string command = "python3 '" WRT_SOURCE_DIR
                                    "/tools/pack_content.py' --content '" +
                                    copy.string() + "' --out '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return out;
    }

    fs::path folder_;
    std::unique_ptr<LoopbackServer> server_;
    // The address given to the runs when not the server's.
    std::string url_;
    int runs_ = 0;
};

TEST_F(UpdateRunTest, AFirstRunTakesEverythingAndASecondOnlyTheList) {
    ASSERT_EQ(RunWithServer(), 0) << LastLog();
    EXPECT_THAT(LastLog(), HasSubstr("没有获取到资源列表文件，开始下载服务器资源！"));
    EXPECT_THAT(LastLog(), HasSubstr("开始更新资源，大小："));
    EXPECT_THAT(LastLog(),
                HasSubstr("Content: the downloaded content in " + Downloaded().string()));
    EXPECT_TRUE(OnLevelOne(Dump()));
    EXPECT_TRUE(DownloadedMatchesServed());
    EXPECT_EQ(EntryRequests().size(), ListOf(Served() / "files.txt").size());

    // The address is kept: the second run asks the server again, on its own.
    ASSERT_EQ(Run(), 0) << LastLog();
    EXPECT_THAT(LastLog(), HasSubstr("没有需要更新的的资源"));
    EXPECT_THAT(LastLog(), HasSubstr("没有需要更新的资源"));
    EXPECT_EQ(EntryRequests().size(), ListOf(Served() / "files.txt").size());
    EXPECT_EQ(server_->CountOf("/files.txt"), 2u);
    EXPECT_TRUE(OnLevelOne(Dump()));

    // Cleared, the game runs on the packaged content and asks nobody.
    ASSERT_EQ(Run({"--update-url", ""}), 0) << LastLog();
    EXPECT_EQ(server_->CountOf("/files.txt"), 2u);
    EXPECT_THAT(LastLog(), ::testing::Not(HasSubstr("Content: ")));
}

TEST_F(UpdateRunTest, AChangedAndANewEntryAreAllThatIsFetchedAndTheChangeIsPlayed) {
    ASSERT_EQ(RunWithServer(), 0) << LastLog();
    ASSERT_EQ(Dump()["rings"].size(), 1u);
    const std::size_t before = EntryRequests().size();

    const fs::path repacked = PackWithTwoRingsOnLevelOne();
    fs::copy_file(repacked / kConfigArchive, Served() / kConfigArchive,
                  fs::copy_options::overwrite_existing);
    fs::create_directories(Served() / "extra");
    std::ofstream(Served() / "extra" / "notes.txt") << "new notes";
    std::string list = ReadFile(repacked / "files.txt");
    list += "extra/notes.txt|" + Md5Of(Served() / "extra" / "notes.txt") + "|9\n";
    std::ofstream(Served() / "files.txt", std::ios::binary) << list;

    ASSERT_EQ(Run(), 0) << LastLog();
    const std::vector<std::string> requests = EntryRequests();
    EXPECT_THAT(std::vector<std::string>(requests.begin() + before, requests.end()),
                UnorderedElementsAre(kConfigArchive, "extra/notes.txt"));
    EXPECT_TRUE(DownloadedMatchesServed());
    EXPECT_EQ(Dump()["rings"].size(), 2u);
}

struct FailureCase {
    std::string name;
    std::function<void(UpdateRunTest&, LoopbackServer&, const fs::path& served)> arrange;
    std::string logged;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class UpdateFailureRunTest : public UpdateRunTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateFailureRunTest, IsLoggedAndTheGameStartsOnThePackagedContent) {
    GetParam().arrange(*this, *server_, Served());
    ASSERT_EQ(RunWithServer(), 0) << LastLog();
    EXPECT_THAT(LastLog(), HasSubstr(GetParam().logged));
    EXPECT_THAT(LastLog(), HasSubstr("the game starts on the packaged content in"));
    EXPECT_TRUE(OnLevelOne(Dump()));
    EXPECT_THAT(RealFiles(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UpdateFailureRunTest,
    ::testing::Values(
        FailureCase{"ServerDown",
                    [](UpdateRunTest& test, LoopbackServer&, const fs::path&) {
                        test.url_ = "http://127.0.0.1:" + std::to_string(LoopbackServer().Port());
                    },
                    "cannot fetch the file list"},
        FailureCase{"NotFound",
                    [](UpdateRunTest&, LoopbackServer& server, const fs::path&) {
                        server.Serve("/" + kConfigArchive, {404, "gone"});
                    },
                    "HTTP/1.1 404 Not Found"},
        FailureCase{"WrongDigest",
                    [](UpdateRunTest&, LoopbackServer& server, const fs::path& served) {
                        std::string archive = ReadFile(served / kConfigArchive);
                        archive[archive.size() / 2] ^= 0x5a;
                        server.Serve("/" + kConfigArchive, {200, archive});
                    },
                    "its digest is "},
        FailureCase{"TraversalName",
                    [](UpdateRunTest&, LoopbackServer& server, const fs::path& served) {
                        server.Serve("/files.txt", {200, ReadFile(served / "files.txt") +
                                                             "../../escaped.txt|00|3\n" +
                                                             kConfigArchive + ".partial|00|3\n"});
                        server.Serve("/" + kConfigArchive, {404, "gone"});
                    },
                    "could lead outside the content folder"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(UpdateRunTest, ARunKilledInTheMiddleOfADownloadIsFinishedByTheNext) {
    server_->Throttle(16 * 1024, std::chrono::milliseconds(20), "/" + kAudioArchive);
    const pid_t run = Start({"--update-url", server_->Url("/")});
    const fs::path partial = Downloaded() / (kAudioArchive + ".partial");
    const auto downloaded = [&partial] {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(partial, error);
        return error ? 0 : size;
    };
    while (downloaded() < 64 * 1024) {
        ASSERT_EQ(waitpid(run, nullptr, WNOHANG), 0) << "the run ended before the download";
        std::this_thread::yield();
    }
    kill(run, SIGKILL);
    EXPECT_EQ(Wait(run), -SIGKILL);
    EXPECT_THAT(RealFiles(), IsEmpty());
    EXPECT_LT(fs::file_size(partial), fs::file_size(Served() / kAudioArchive));

    server_->Throttle(0, std::chrono::milliseconds(0));
    ASSERT_EQ(Run(), 0) << LastLog();
    EXPECT_TRUE(DownloadedMatchesServed());
    EXPECT_TRUE(OnLevelOne(Dump()));
    // What was verified before the kill is not fetched again.
    EXPECT_EQ(server_->CountOf("/assetbundle/assetbundle"), 1u);
    EXPECT_EQ(server_->CountOf("/" + kAudioArchive), 2u);
}

}  // namespace
