#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/net/WebRequest.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/res/ResFileInfo.h"

namespace Brix_Framework {

// Brings the downloaded resources under AppConfig.ABPath up to the resource server's list.
//
// It compares the local "files.txt" with the server's by digest (as text, case-sensitive) and
// reports the size of what differs. Each entry that differs is then fetched from the server's
// content folder into a temporary file beside its place, and kept only when its size and digest
// are the server's; when every one is verified they are moved into place, and the new
// "files.txt" is written last. So nothing half-written ever sits under a real name, and an update
// cut short (network gone, the process killed) leaves the content it had: the next start fetches
// only what is not verified yet. Whatever happens, updateComplete is called once the update is
// over, and the game goes on with the content ContentRoot then finds complete.
//
// Runs only on downloaded resources (AppConfig.IsEmulation set, IsSimulate clear); otherwise it
// reports at once that there is nothing to update.
class ResourceUpdateManager : public MonoSingleton<ResourceUpdateManager>,
                              public BrixMsg::IMsgSender {
    WRT_COMPONENT(ResourceUpdateManager)
public:
    using StartCallback = engine::Delegate<void(std::int64_t)>;
    using Callback = engine::Delegate<void()>;
    using ProgressCallback = engine::Delegate<void(float)>;
    using FileDic = std::map<std::string, ResFileInfo>;

    // Limits of each entry's download, in seconds.
    static constexpr int kConnectTimeout = 10;
    static constexpr int kEntryTimeout = 120;
    void SetEntryTimeout(int seconds) { entryTimeout = seconds; }

    void StartUpdateRes(StartCallback _updateStart, Callback _updateEnd,
                        ProgressCallback _updateProgress);
    void ParseLocalFileList();
    void DownloadServerResFilesList(Callback action);
    void CheckNeedUpdateResList();
    std::int64_t GetNeedUpdateSize() const;
    void DownloadRes();
    void ResUpdateComplete();

    const std::string& FileListPath() const { return fileListPath; }
    const FileDic& LocalResFiles() const { return localResFilesDic; }
    const FileDic& ServerResFiles() const { return serverResFilesDic; }
    const FileDic& NeedUpdateResFiles() const { return needUpdateResFilesDic; }

protected:
    void Init() override;
    void Destroy() override;

private:
    // The follow-ups of the server's list.
    void CompareWithLocalList();
    void TakeWholeServerList();
    void OnServerList(engine::WebRequest& request);
    engine::Coroutine WatchListRequest(std::shared_ptr<engine::WebRequest> request);

    // The download of needUpdateResFilesDic.
    engine::Coroutine DownloadEntries();
    std::shared_ptr<engine::WebRequest> SendEntryRequest(const ResFileInfo& entry,
                                                         const std::filesystem::path& staged);
    // A verified download waiting beside its place.
    struct Staged {
        std::filesystem::path written;
        std::filesystem::path target;
    };
    bool IsVerifiedAlready(const ResFileInfo& entry, std::vector<Staged>& staged);
    bool VerifyDownload(const ResFileInfo& entry, const engine::WebRequest& request,
                        const std::filesystem::path& staged);
    bool MoveIntoPlace(const std::vector<Staged>& staged);
    bool WriteFileList();
    void ReportProgress(std::int64_t doneBytes);

    // The end of an update that went as far as the download. When files under ABPath changed,
    // the loader reads the content that is complete now and the UI table is read again.
    void Finish(bool succeeded, bool contentChanged);

    std::filesystem::path EntryPath(const ResFileInfo& entry) const;
    static void Report(const std::string& message);

    std::string fileListPath;
    FileDic localResFilesDic;
    FileDic serverResFilesDic;
    FileDic needUpdateResFilesDic;
    StartCallback updateStart;
    Callback updateComplete;
    ProgressCallback updateProgress;

    // The follow-up of the server's list in this update.
    Callback listFetched;
    std::string serverUrl;
    std::int64_t totalBytes = 0;
    bool updating = false;
    int entryTimeout = kEntryTimeout;
};

}  // namespace Brix_Framework
