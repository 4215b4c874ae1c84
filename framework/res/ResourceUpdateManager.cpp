#include "framework/res/ResourceUpdateManager.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/res/ContentRoot.h"
#include "framework/res/HttpRequestManager.h"
#include "framework/res/ResFileList.h"
#include "framework/res/ResServerSetting.h"

namespace Brix_Framework {

namespace fs = std::filesystem;
using engine::WebRequest;

namespace {

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReportListProblems(const std::string& list, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        engine::Debug::LogWarning("Resource update: " + list + " line left out, " + problem);
    }
}

}  // namespace

void ResourceUpdateManager::Init() {
    fileListPath = AppConfig::ABPath() + "/" + std::string(ResFileList::kFileName);
}

void ResourceUpdateManager::Destroy() {
    localResFilesDic.clear();
    serverResFilesDic.clear();
    needUpdateResFilesDic.clear();
    updateStart = nullptr;
    updateComplete = nullptr;
    updateProgress = nullptr;
    listFetched = nullptr;
}

void ResourceUpdateManager::Report(const std::string& message) {
    engine::Debug::LogWarning("Resource update: " + message);
}

void ResourceUpdateManager::StartUpdateRes(StartCallback _updateStart, Callback _updateEnd,
                                           ProgressCallback _updateProgress) {
    if (updating) {
        Report("an update is under way; the second one is not started");
        return;
    }
    updateStart = std::move(_updateStart);
    updateComplete = std::move(_updateEnd);
    updateProgress = std::move(_updateProgress);
    if (AppConfig::IsSimulate || !AppConfig::IsEmulation) {
        engine::Debug::Log("当前资源为虚拟加载，不需要更新");
        updateStart(0);
        updateComplete();
        return;
    }
    // Each update compares afresh: nothing of an earlier one in this run is kept.
    localResFilesDic.clear();
    serverResFilesDic.clear();
    needUpdateResFilesDic.clear();
    serverUrl = ResServerSetting::Url();
    updating = true;
    if (fs::exists(fileListPath)) {
        ParseLocalFileList();
        DownloadServerResFilesList(BIND(this, &ResourceUpdateManager::CompareWithLocalList));
    } else {
        engine::Debug::Log("没有获取到资源列表文件，开始下载服务器资源！");
        DownloadServerResFilesList(BIND(this, &ResourceUpdateManager::TakeWholeServerList));
    }
}

void ResourceUpdateManager::CompareWithLocalList() {
    CheckNeedUpdateResList();
    DownloadRes();
}

void ResourceUpdateManager::TakeWholeServerList() {
    needUpdateResFilesDic = serverResFilesDic;
    DownloadRes();
}

void ResourceUpdateManager::ParseLocalFileList() {
    std::vector<std::string> problems;
    localResFilesDic = ResFileList::ParseLocal(ReadWhole(fileListPath), problems);
    ReportListProblems(fileListPath, problems);
}

void ResourceUpdateManager::DownloadServerResFilesList(Callback action) {
    if (serverUrl.empty()) {
        Report("no resource server is set");
        Finish(false, false);
        return;
    }
    const std::string url = ResServerSetting::FileListUrl(serverUrl);
    listFetched = std::move(action);
    std::shared_ptr<WebRequest> request =
        HttpRequestManager::Instance()->Get(url, BIND(this, &ResourceUpdateManager::OnServerList));
    StartCoroutine(WatchListRequest(std::move(request)));
}

void ResourceUpdateManager::OnServerList(WebRequest& reply) {
    std::vector<std::string> problems;
    serverResFilesDic = ResFileList::ParseServer(reply.Text(), problems);
    ReportListProblems("server list", problems);
    listFetched();
}

// The fetch of the list reports a failure only to the log; the update must go on without it.
engine::Coroutine ResourceUpdateManager::WatchListRequest(std::shared_ptr<WebRequest> request) {
    // Sending again hands back the operation under way.
    co_await request->SendWebRequest();
    if (!request->Succeeded()) {
        Report("cannot fetch the file list " + request->Url() + ": " + request->Error());
        Finish(false, false);
    }
}

void ResourceUpdateManager::CheckNeedUpdateResList() {
    if (serverResFilesDic.empty()) {
        return;
    }
    for (const auto& [name, entry] : serverResFilesDic) {
        const auto local = localResFilesDic.find(name);
        if (local != localResFilesDic.end() && local->second.resMD5 == entry.resMD5) {
            continue;
        }
        needUpdateResFilesDic[name] = entry;
    }
}

std::int64_t ResourceUpdateManager::GetNeedUpdateSize() const {
    std::int64_t size = 0;
    for (const auto& [name, entry] : needUpdateResFilesDic) {
        // Sizes come from the server: a list whose total passes the largest size says so.
        if (__builtin_add_overflow(size, entry.resSize, &size)) {
            return std::numeric_limits<std::int64_t>::max();
        }
    }
    return size;
}

void ResourceUpdateManager::DownloadRes() {
    const std::int64_t size = GetNeedUpdateSize();
    updateStart(size);
    if (size > 0) {
        totalBytes = size;
        StartCoroutine(DownloadEntries());
        return;
    }
    engine::Debug::Log("没有需要更新的的资源");
    updating = false;
    updateComplete();
}

void ResourceUpdateManager::ResUpdateComplete() {
    BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_RES_UPDATE_END);
}

fs::path ResourceUpdateManager::EntryPath(const ResFileInfo& entry) const {
    return fs::path(AppConfig::ABPath()) / entry.resName;
}

void ResourceUpdateManager::ReportProgress(std::int64_t doneBytes) {
    updateProgress(
        static_cast<float>(static_cast<double>(doneBytes) / static_cast<double>(totalBytes)));
}

bool ResourceUpdateManager::IsVerifiedAlready(const ResFileInfo& entry,
                                              std::vector<Staged>& staged) {
    const fs::path target = EntryPath(entry);
    if (ResFileList::FileMatches(target, entry)) {
        return true;  // moved into place by an update that was cut short afterwards
    }
    const fs::path written = engine::AtomicFile::TemporaryPathFor(target);
    if (ResFileList::FileMatches(written, entry)) {
        staged.push_back({written, target});
        return true;
    }
    return false;
}

std::shared_ptr<WebRequest> ResourceUpdateManager::SendEntryRequest(const ResFileInfo& entry,
                                                                    const fs::path& staged) {
    std::error_code error;
    fs::create_directories(staged.parent_path(), error);
    auto request = WebRequest::Get(ResServerSetting::EntryUrl(serverUrl, entry.resName));
    request->DownloadToFile(staged);
    request->SetMaxBodyBytes(static_cast<std::uint64_t>(entry.resSize));
    request->SetConnectTimeout(kConnectTimeout);
    request->SetTimeout(entryTimeout);
    request->SendWebRequest();
    return request;
}

engine::Coroutine ResourceUpdateManager::DownloadEntries() {
    const FileDic entries = needUpdateResFilesDic;
    std::vector<Staged> staged;
    std::int64_t doneBytes = 0;
    for (const auto& [name, entry] : entries) {
        if (!IsVerifiedAlready(entry, staged)) {
            const fs::path target = EntryPath(entry);
            const fs::path temporary = engine::AtomicFile::TemporaryPathFor(target);
            const std::shared_ptr<WebRequest> request = SendEntryRequest(entry, temporary);
            while (!request->IsDone()) {
                ReportProgress(doneBytes + static_cast<std::int64_t>(request->DownloadedBytes()));
                co_await engine::NextFrame{};
            }
            if (!VerifyDownload(entry, *request, temporary)) {
                Finish(false, false);
                co_return;
            }
            staged.push_back({temporary, target});
        }
        doneBytes += entry.resSize;
        ReportProgress(doneBytes);
    }
    // Even with nothing left to move (an earlier run moved it all), the new list completes the
    // content, so the loader has to look again.
    const bool moved = MoveIntoPlace(staged);
    Finish(moved && WriteFileList(), true);
}

bool ResourceUpdateManager::VerifyDownload(const ResFileInfo& entry, const WebRequest& request,
                                           const fs::path& staged) {
    const std::string problem =
        request.Succeeded() ? ResFileList::Mismatch(staged, entry)
                            : "cannot fetch it from " + request.Url() + ": " + request.Error();
    if (problem.empty()) {
        return true;
    }
    Report(entry.resName + ": " + problem);
    std::error_code error;
    fs::remove(staged, error);
    return false;
}

bool ResourceUpdateManager::MoveIntoPlace(const std::vector<Staged>& staged) {
    for (const Staged& file : staged) {
        const engine::AtomicFile::Result moved =
            engine::AtomicFile::MoveIntoPlace(file.written, file.target);
        if (!moved) {
            Report(moved.error);
            return false;
        }
    }
    return true;
}

bool ResourceUpdateManager::WriteFileList() {
    const engine::AtomicFile::Result written =
        engine::AtomicFile::Write(fileListPath, ResFileList::Write(serverResFilesDic));
    if (!written) {
        Report(written.error);
    }
    return written.Ok();
}

void ResourceUpdateManager::Finish(bool succeeded, bool contentChanged) {
    updating = false;
    if (contentChanged) {
        if (AssetBundlesManager* loader = AssetBundlesManager::Instance()) {
            loader->UnLoadAllAssetbundle();
            loader->LoadAssetBundleManifest();
        }
        ResUpdateComplete();
    }
    if (!succeeded) {
        const AssetBundlesManager* loader = AssetBundlesManager::Instance();
        const bool onDownloaded =
            loader && fs::path(loader->AssetbundlePath()).parent_path() == AppConfig::ABPath();
        Report(std::string("the update did not complete; the game starts on the ") +
               (onDownloaded ? "downloaded content in " : "packaged content in ") +
               (loader ? fs::path(loader->AssetbundlePath()).parent_path().string() : "?"));
    }
    updateComplete();
}

}  // namespace Brix_Framework
