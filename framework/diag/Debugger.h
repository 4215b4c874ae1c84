#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "framework/diag/BodyDragTool.h"

namespace Brix_Framework {

// The console's tabs, in the order their buttons stand.
enum class DebugType {
    Console = 0,
    Memory = 1,
    System = 2,
    Screen = 3,
    Quality = 4,
    Environment = 5
};
inline constexpr int kDebugTypeCount = 6;
// The tab's button text: "Console", "Memory", ...
std::string_view DebugTypeName(DebugType type);

// One message the console heard from the engine's log.
struct LogData {
    std::string time;  // local "HH:mm:ss"
    std::string type;  // "Info", "Warning", "Error" or "Fatal"
    std::string message;
    std::string stackTrace;
};

// The on-screen debug console: a small window drawn with the engine's immediate-mode GUI that
// a developer drags by its top strip. Collapsed it is a frame-rate button whose text turns
// yellow after a logged warning and red after an error; expanded it has six tabs: the log with
// filters and a detail view, memory, system, screen, quality and application facts.
//
// `AllowDebugging` is the master switch. It is true when the component is made and set to false
// when the component starts, so a scene that carries the console shows nothing until someone
// switches it on. While it is on, the console counts frames, draws its window and listens to the
// engine's log, and a developer may drag the playfield's moving bodies with the pointer;
// switched off or destroyed, it stops listening and the pointer moves nothing.
class Debugger : public engine::Component {
    WRT_COMPONENT(Debugger)

public:
    bool AllowDebugging = true;

    // The engine log's listener: records and counts the message.
    void LogHandler(const std::string& condition, const std::string& stackTrace,
                    engine::LogType type);
    // Stops listening to the engine's log when the switch is on.
    void OnDestory();
    // The window's content, expanded or collapsed.
    void ExpansionGUIWindow(int windowId);
    void ShrinkGUIWindow(int windowId);

    // What the console shows, for the state dump and tests.
    DebugType SelectedTab() const { return _debugType; }
    bool Expanded() const { return _expansion; }
    const engine::Rect& WindowRect() const { return _windowRect; }
    int Fps() const { return _fps; }
    const engine::Color& FpsColor() const { return _fpsColor; }
    std::span<const LogData> LogInformations() const { return _logInformations; }
    int CurrentLogIndex() const { return _currentLogIndex; }
    int InfoLogCount() const { return _infoLogCount; }
    int WarningLogCount() const { return _warningLogCount; }
    int ErrorLogCount() const { return _errorLogCount; }
    int FatalLogCount() const { return _fatalLogCount; }
    bool Listening() const { return listening_; }
    // The developer's hand in the playfield, at work while the console is on.
    const BodyDragTool& DragTool() const { return dragTool_; }

    static constexpr engine::Color kWhite{1, 1, 1, 1};
    static constexpr engine::Color kGray{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr engine::Color kRed{1, 0, 0, 1};

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnGUI();
    // Listens to the engine's log exactly while the switch is on.
    void FollowSwitch();
    void StopListening();
    void CountFrame();

    void DrawFrameRateButton(float width, float height);
    void DrawTabButtons();
    void DrawConsoleTab();
    void DrawLogFilters();
    void DrawLogRecords();
    void DrawSelectedLog();
    void DrawMemoryTab();
    void DrawSystemTab();
    void DrawScreenTab();
    void DrawQualityTab();
    void DrawEnvironmentTab();
    bool Shown(const LogData& record) const;
    // Joins `parts` into a text that lives until the next call.
    std::string_view Text(std::initializer_list<std::string_view> parts);

    DebugType _debugType = DebugType::Console;
    std::vector<LogData> _logInformations;
    int _currentLogIndex = -1;
    int _infoLogCount = 0;
    int _warningLogCount = 0;
    int _errorLogCount = 0;
    int _fatalLogCount = 0;
    bool _showInfoLog = true;
    bool _showWarningLog = true;
    bool _showErrorLog = true;
    bool _showFatalLog = true;
    engine::Vector2 _scrollLogView{0, 0};
    engine::Vector2 _scrollCurrentLogView{0, 0};
    engine::Vector2 _scrollSystemView{0, 0};
    bool _expansion = false;
    engine::Rect _windowRect{50, 50, 100, 60};
    int _fps = 0;
    engine::Color _fpsColor = kWhite;
    int _frameNumber = 0;
    float _lastShowFPSTime = 0;

    BodyDragTool dragTool_;
    bool listening_ = false;
    bool drawing_ = false;
    std::string text_;
};

}  // namespace Brix_Framework
