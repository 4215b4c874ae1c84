// The resource update against a real server on loopback that serves a really packed data folder:
// the comparison and its log lines, the verified download into the persistent content folder,
// and what each failure leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/net/WebTransfers.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "framework/core/AppConfig.h"
#include "framework/core/Extensions.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/res/ResFileList.h"
#include "framework/res/ResServerSetting.h"
#include "framework/res/ResourceUpdateManager.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using namespace wrt_test;
using Brix_Framework::AppConfig;
using Brix_Framework::ResFileList;
using Brix_Framework::ResourceUpdateManager;
using Brix_Framework::ResServerSetting;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using testsupport::LogCapture;
using testsupport::LoopbackServer;

const std::string kConfigArchive = "assetbundle/assets-assetbundles-config.assetbundle";
const std::string kLevels = "Assets/AssetBundles/Config/GameLevelConfig.json";

// What the three callbacks of one update heard.
struct Heard {
    std::vector<std::int64_t> starts;
    int completions = 0;
    std::vector<float> progress;
};

class ResourceUpdateTest : public ::testing::Test, public BrixMsg::IMsgReceiver {
public:
    ResourceUpdateTest() : tree_(ScratchFolder()) {
        tree_.Add(kLevels, R"([{"level": 1, "ring_num": 1}])")
            .Add("Assets/AssetBundles/Config/UIConfig.json", R"({"UIPanelList": []})")
            .Add("Assets/AssetBundles/Game/Notes.txt", std::string(5000, 'n'));
        EXPECT_EQ(tree_.Pack().status, 0);
        server_ = std::make_unique<LoopbackServer>(tree_.Data());
        engine::Application::SetDataPath(tree_.Data());
        engine::Application::SetPersistentDataPath(Persistent());
        ResServerSetting::SetUrl(server_->Url("/"));
        ResServerSetting::ApplyMode();
        BrixMsg::MsgDispatcher::RegisterLogicMsg(this, BrixMsg::MsgName::MSG_RES_UPDATE_END,
                                                 onUpdateEnd_);
        // The loader is made at start-up, before any update.
        Brix_Framework::AssetBundlesManager::Instance();
    }
    ~ResourceUpdateTest() override {
        BrixMsg::MsgDispatcher::UnRegisterLogicMsg(this, BrixMsg::MsgName::MSG_RES_UPDATE_END,
                                                   onUpdateEnd_);
        AppConfig::IsEmulation = false;
        AppConfig::IsSimulate = true;
        engine::SettingsStore::CloseDefault();
        engine::Application::SetDataPath({});
        engine::Application::SetPersistentDataPath({});
    }

    fs::path Persistent() const { return tree_.Content().parent_path() / "persistent"; }
    fs::path Downloaded() const { return Persistent() / "serverassets"; }
    ResourceUpdateManager& Manager() { return *ResourceUpdateManager::Instance(); }

    // One update, with frames run until it is over.
    Heard Update() {
        Heard heard;
        Manager().StartUpdateRes([&heard](std::int64_t size) { heard.starts.push_back(size); },
                                 [&heard] { ++heard.completions; },
                                 [&heard](float progress) { heard.progress.push_back(progress); });
        for (int frame = 0; frame < 20 && heard.completions == 0; ++frame) {
            engine::WebTransfers::FinishInFlight();
            engine_.RunFrame();
        }
        EXPECT_EQ(heard.completions, 1);
        return heard;
    }

    ResFileList::Entries ServerList() const {
        std::vector<std::string> problems;
        return ResFileList::ParseLocal(ReadFile(tree_.Data() / "files.txt"), problems);
    }
    std::int64_t TotalSize() const {
        std::int64_t total = 0;
        for (const auto& [name, entry] : ServerList()) {
            total += entry.resSize;
        }
        return total;
    }
    // Every entry of the server's list sits in the content folder with its size and digest.
    bool DownloadedMatchesServer() const {
        for (const auto& [name, entry] : ServerList()) {
            if (!ResFileList::FileMatches(Downloaded() / name, entry)) {
                return false;
            }
        }
        return ReadFile(Downloaded() / "files.txt") == ResFileList::Write(ServerList());
    }
    // Files of the content folder that are not in place yet, and those of them that are not
    // verified copies of the server's entries.
    std::vector<std::string> TemporaryFiles(bool unverifiedOnly = false) const {
        std::vector<std::string> found;
        if (!fs::exists(Downloaded())) {
            return found;
        }
        const auto list = ServerList();
        for (const auto& file : fs::recursive_directory_iterator(Downloaded())) {
            if (file.path().extension() != ".partial") {
                continue;
            }
            const std::string name =
                fs::relative(file.path(), Downloaded()).replace_extension().generic_string();
            const auto entry = list.find(name);
            if (!unverifiedOnly || entry == list.end() ||
                !ResFileList::FileMatches(file.path(), entry->second)) {
                found.push_back(name);
            }
        }
        return found;
    }
    // Requests for entries, the list left out.
    std::vector<std::string> EntryRequests() const {
        std::vector<std::string> entries;
        for (const std::string& path : server_->Requests()) {
            if (path != "/files.txt") {
                entries.push_back(path);
            }
        }
        return entries;
    }
    // Serves a list: the real one with `line` added.
    void ServeListWith(const std::string& line) {
        server_->Serve("/files.txt", {200, ReadFile(tree_.Data() / "files.txt") + line + "\n"});
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    ContentTree tree_;
    std::unique_ptr<LoopbackServer> server_;
    LogCapture log_;
    int updateEnds_ = 0;
    BrixMsg::MsgDispatcher::Callback onUpdateEnd_{[this](BrixMsg::IMsgParam*) { ++updateEnds_; }};
};

TEST_F(ResourceUpdateTest, OnPackagedContentNothingIsUpdatedAndTheEndComesAtOnce) {
    AppConfig::IsEmulation = false;
    AppConfig::IsSimulate = true;
    std::vector<std::string> calls;
    Manager().StartUpdateRes([&](std::int64_t size) { calls.push_back(std::to_string(size)); },
                             [&] { calls.push_back("end"); }, {});
    EXPECT_THAT(calls, ElementsAre("0", "end"));
    EXPECT_THAT(log_.Messages(), Contains("当前资源为虚拟加载，不需要更新"));
    EXPECT_THAT(server_->Requests(), IsEmpty());
}

TEST_F(ResourceUpdateTest, AFirstUpdateFetchesTheWholeListVerifiedAndWritesTheListLast) {
    EXPECT_THAT(log_.Messages(), Contains(HasSubstr("Content: no complete downloaded content")));
    const Heard heard = Update();
    EXPECT_THAT(log_.Messages(), Contains("没有获取到资源列表文件，开始下载服务器资源！"));
    EXPECT_THAT(heard.starts, ElementsAre(TotalSize()));
    EXPECT_TRUE(DownloadedMatchesServer());
    EXPECT_THAT(TemporaryFiles(), IsEmpty());
    EXPECT_EQ(EntryRequests().size(), ServerList().size());
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_TRUE(std::is_sorted(heard.progress.begin(), heard.progress.end()));
    EXPECT_FLOAT_EQ(heard.progress.back(), 1.0f);
    // The loader now reads the downloaded content, and the UI table is read again from it.
    EXPECT_EQ(updateEnds_, 1);
    EXPECT_EQ(fs::path(Brix_Framework::AssetBundlesManager::Instance()->AssetbundlePath()),
              Downloaded() / "assetbundle");
}

TEST_F(ResourceUpdateTest, WithTheSameListsOnlyTheListIsFetched) {
    Update();
    const std::size_t fetched = EntryRequests().size();
    log_.Clear();
    const Heard again = Update();
    EXPECT_THAT(again.starts, ElementsAre(0));
    EXPECT_THAT(log_.Messages(), Contains("没有需要更新的的资源"));
    EXPECT_EQ(EntryRequests().size(), fetched);
    EXPECT_EQ(updateEnds_, 1);
}

TEST_F(ResourceUpdateTest, OneChangedAndOneNewEntryAreFetchedAndNothingElse) {
    Update();
    const std::size_t before = EntryRequests().size();
    tree_.Add(kLevels, R"([{"level": 1, "ring_num": 2}])");
    ASSERT_EQ(tree_.Pack().status, 0);
    WriteFile(tree_.Data() / "extra" / "notes.txt", "new notes");
    std::ofstream(tree_.Data() / "files.txt", std::ios::app)
        << "extra/notes.txt|" << Brix_Framework::Extensions::GetMD5("new notes") << "|9\n";

    const Heard heard = Update();
    const auto list = ServerList();
    EXPECT_THAT(heard.starts, ElementsAre(list.at(kConfigArchive).resSize + 9));
    const std::vector<std::string> requests = EntryRequests();
    EXPECT_THAT(std::vector<std::string>(requests.begin() + before, requests.end()),
                UnorderedElementsAre("/" + kConfigArchive, "/extra/notes.txt"));
    EXPECT_TRUE(DownloadedMatchesServer());
}

TEST_F(ResourceUpdateTest, ADigestThatDiffersOnlyInCaseCountsAsChanged) {
    Update();
    auto local = ServerList();
    std::string& digest = local.at(kConfigArchive).resMD5;
    std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
    ASSERT_TRUE(engine::AtomicFile::Write(Downloaded() / "files.txt", ResFileList::Write(local)));
    const Heard heard = Update();
    EXPECT_THAT(heard.starts, ElementsAre(ServerList().at(kConfigArchive).resSize));
}

TEST_F(ResourceUpdateTest, EntriesVerifiedByAnUpdateCutShortAreNotFetchedAgain) {
    const auto list = ServerList();
    // One entry already moved into place, one waiting verified beside its place, one half
    // written beside its place.
    const std::string inPlace = "assetbundle/assetbundle";
    const std::string waiting = kConfigArchive;
    const std::string half = "assetbundle/assets-assetbundles-game.assetbundle";
    for (const std::string& name : {inPlace, waiting, half}) {
        fs::create_directories((Downloaded() / name).parent_path());
    }
    fs::copy_file(tree_.Data() / inPlace, Downloaded() / inPlace);
    fs::copy_file(tree_.Data() / waiting,
                  engine::AtomicFile::TemporaryPathFor(Downloaded() / waiting));
    WriteFile(engine::AtomicFile::TemporaryPathFor(Downloaded() / half), "half");

    Update();
    EXPECT_THAT(EntryRequests(), ElementsAre("/" + half));
    EXPECT_TRUE(DownloadedMatchesServer());
    EXPECT_THAT(TemporaryFiles(), IsEmpty());
}

TEST_F(ResourceUpdateTest, AnUpdateCutShortBeforeItsListWasWrittenNeedsOnlyTheList) {
    for (const auto& [name, entry] : ServerList()) {
        fs::create_directories((Downloaded() / name).parent_path());
        fs::copy_file(tree_.Data() / name, Downloaded() / name);
    }
    Update();
    EXPECT_THAT(EntryRequests(), IsEmpty());
    EXPECT_TRUE(DownloadedMatchesServer());
    EXPECT_EQ(fs::path(Brix_Framework::AssetBundlesManager::Instance()->AssetbundlePath()),
              Downloaded() / "assetbundle");
}

// A failing update starts from content an earlier one brought, with the level table changed on
// the server since.
struct FailureCase {
    std::string name;
    std::function<void(ResourceUpdateTest&)> arrange;
    std::string logged;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class ResourceUpdateFailureTest : public ResourceUpdateTest,
                                  public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ResourceUpdateFailureTest, IsLoggedLeavesNothingHalfWrittenAndStillEnds) {
    Update();
    const std::string listBefore = ReadFile(Downloaded() / "files.txt");
    const std::string archiveBefore = ReadFile(Downloaded() / kConfigArchive);
    tree_.Add(kLevels, "[]");
    ASSERT_EQ(tree_.Pack().status, 0);
    GetParam().arrange(*this);
    log_.Clear();
    updateEnds_ = 0;

    Update();
    EXPECT_THAT(log_.Warnings(), Contains(HasSubstr(GetParam().logged)));
    EXPECT_THAT(log_.Warnings(), Contains(HasSubstr("the game starts on the downloaded content")));
    EXPECT_EQ(ReadFile(Downloaded() / "files.txt"), listBefore);
    EXPECT_EQ(ReadFile(Downloaded() / kConfigArchive), archiveBefore);
    // Entries verified before the failure wait beside their place for the next update.
    EXPECT_THAT(TemporaryFiles(/*unverifiedOnly=*/true), IsEmpty());
    EXPECT_EQ(updateEnds_, 0);
}

void AddNotes(ResourceUpdateTest& test, const std::string& digest, int size) {
    WriteFile(test.tree_.Data() / "extra" / "notes.txt", "new notes");
    test.ServeListWith("extra/notes.txt|" + digest + "|" + std::to_string(size));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ResourceUpdateFailureTest,
    ::testing::Values(FailureCase{"ServerDown",
                                  [](ResourceUpdateTest&) {
                                      const int closed = LoopbackServer().Port();
                                      ResServerSetting::SetUrl("http://127.0.0.1:" +
                                                               std::to_string(closed));
                                  },
                                  "cannot fetch the file list"},
                      FailureCase{"NotFound",
                                  [](ResourceUpdateTest& test) {
                                      test.server_->Serve("/" + kConfigArchive, {404, "gone"});
                                  },
                                  "HTTP/1.1 404 Not Found"},
                      FailureCase{"WrongDigest",
                                  [](ResourceUpdateTest& test) {
                                      AddNotes(test, "0123456789abcdef0123456789abcdef", 9);
                                  },
                                  "the list says 0123456789abcdef0123456789abcdef"},
                      FailureCase{"LongerThanListed",
                                  [](ResourceUpdateTest& test) {
                                      AddNotes(test, Brix_Framework::Extensions::GetMD5("new"), 3);
                                  },
                                  "longer than the 3 bytes"},
                      FailureCase{"SlowerThanTheTimeout",
                                  [](ResourceUpdateTest& test) {
                                      test.Manager().SetEntryTimeout(1);
                                      test.server_->Throttle(100, std::chrono::milliseconds(400),
                                                             "/assetbundle/");
                                  },
                                  "timed out"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ResourceUpdateTest, NamesThatWouldLeaveTheContentFolderAreNeverFetched) {
    ServeListWith(
        "../escaped.txt|0123456789abcdef0123456789abcdef|3\n"
        "/etc/passwd|0123456789abcdef0123456789abcdef|3\n"
        "a\\b.txt|0123456789abcdef0123456789abcdef|3");
    Update();
    EXPECT_EQ(log_.LinesContaining("could lead outside the content folder").size(), 3u);
    for (const std::string& path : server_->Requests()) {
        EXPECT_THAT(path, Not(HasSubstr("escaped")));
        EXPECT_THAT(path, Not(HasSubstr("passwd")));
    }
    EXPECT_TRUE(DownloadedMatchesServer());
    EXPECT_FALSE(fs::exists(Persistent() / "escaped.txt"));
}

}  // namespace
