#include "engine/platform/Application.h"

#include <optional>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/detail/DataFolders.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct ApplicationState {
    std::optional<fs::path> persistentOverride;
    std::optional<fs::path> persistentResolved;
    bool persistentUsable = true;
    std::optional<fs::path> contentOverride;
    bool runInBackground = false;
};

ApplicationState& AppState() {
    static ApplicationState state;
    return state;
}

fs::path ResolvePersistentPath() {
    const DataFolders::PersistentInputs inputs{
        .commandLine = AppState().persistentOverride,
        .dataDirVariable = DataFolders::Environment("WRT_DATA_DIR"),
        .xdgDataHome = DataFolders::Environment("XDG_DATA_HOME"),
        .home = DataFolders::Environment("HOME"),
    };
    const fs::path path = DataFolders::ResolvePersistent(inputs, Application::CompanyName(),
                                                         Application::ProductName());
    std::error_code error;
    fs::create_directories(path, error);
    AppState().persistentUsable = !error;
    if (error) {
        Debug::LogWarning("Application: cannot create the data folder " + path.string() + ": " +
                          error.message() +
                          "; this run keeps its settings in memory and writes no log file");
    }
    return path;
}

}  // namespace

std::string Application::Identifier() {
    return WRT_APP_IDENTIFIER;
}
std::string Application::Version() {
    return WRT_APP_VERSION;
}
std::string Application::ProductName() {
    return WRT_PRODUCT_NAME;
}
std::string Application::CompanyName() {
    return WRT_COMPANY_NAME;
}
std::string Application::EngineVersion() {
    return std::string("wrt-engine ") + WRT_APP_VERSION;
}
std::string Application::Platform() {
    return "Linux";
}

std::string Application::PersistentDataPath() {
    ApplicationState& state = AppState();
    if (!state.persistentResolved) {
        state.persistentResolved = ResolvePersistentPath();
    }
    return state.persistentResolved->string();
}

bool Application::IsUnusableDataFolder(const fs::path& folder) {
    const ApplicationState& state = AppState();
    return state.persistentResolved && !state.persistentUsable &&
           folder == *state.persistentResolved;
}

void Application::SetPersistentDataPath(const fs::path& path) {
    AppState().persistentOverride = path.empty() ? std::nullopt : std::optional<fs::path>(path);
    AppState().persistentResolved.reset();
}

std::string Application::StreamingAssetsPath() {
    return DataFolders::ResolveContent(AppState().contentOverride,
                                       DataFolders::ExecutableDirectory(), WRT_INSTALLED_CONTENT)
        .string();
}

std::string Application::DataPath() {
    return StreamingAssetsPath();
}

void Application::SetDataPath(const fs::path& path) {
    AppState().contentOverride = path.empty() ? std::nullopt : std::optional<fs::path>(path);
}

bool Application::RunInBackground() {
    return AppState().runInBackground;
}
void Application::SetRunInBackground(bool run) {
    AppState().runInBackground = run;
}

void Application::Quit() {
    if (Engine* engine = Engine::Current()) {
        engine->RequestQuit();
    }
}

}  // namespace engine
