#include "framework/diag/Debugger.h"

#include <charconv>
#include <ctime>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/MemoryInfo.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/QualitySettings.h"

namespace Brix_Framework {
namespace {

using engine::Gui;

constexpr float kRowHeight = 30;
constexpr engine::Rect kDragStrip{0, 0, 10000, 20};
constexpr engine::Vector2 kCollapsedSize{100, 60};
constexpr engine::Vector2 kExpandedSize{600, 360};

std::string LocalTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Bytes as whole megabytes of a million bytes.
std::string Megabytes(std::uint64_t bytes) {
    return std::to_string(bytes / 1000000) + "MB";
}

// The shortest text that reads back as the same float ("96", "95.5").
std::string GeneralNumber(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

engine::Color RecordColor(std::string_view type) {
    if (type == "Fatal" || type == "Error") {
        return Debugger::kRed;
    }
    return type == "Warning" ? Debugger::kYellow : Debugger::kWhite;
}

}  // namespace

std::string_view DebugTypeName(DebugType type) {
    static constexpr std::string_view kNames[kDebugTypeCount] = {
        "Console", "Memory", "System", "Screen", "Quality", "Environment"};
    return kNames[static_cast<int>(type)];
}

void Debugger::OnEnable() {
    if (engine::GuiSystem* gui = engine::GuiSystem::Current()) {
        gui->AddDrawer(BIND(this, &Debugger::OnGUI));
        drawing_ = true;
    }
}

void Debugger::OnDisable() {
    if (drawing_ && engine::GuiSystem::Current()) {
        engine::GuiSystem::Current()->RemoveDrawer(BIND(this, &Debugger::OnGUI));
    }
    drawing_ = false;
}

void Debugger::Start() {
    AllowDebugging = false;
}

void Debugger::Update() {
    FollowSwitch();
    if (AllowDebugging) {
        CountFrame();
        dragTool_.Poll();
    } else {
        dragTool_.Stop();
    }
}

void Debugger::OnDestroy() {
    StopListening();
    dragTool_.Stop();
}

void Debugger::OnDestory() {
    if (AllowDebugging) {
        StopListening();
    }
}

void Debugger::FollowSwitch() {
    if (AllowDebugging && !listening_) {
        engine::Debug::AddListener(BIND(this, &Debugger::LogHandler));
        listening_ = true;
    } else if (!AllowDebugging) {
        StopListening();
    }
}

void Debugger::StopListening() {
    if (listening_) {
        engine::Debug::RemoveListener(BIND(this, &Debugger::LogHandler));
        listening_ = false;
    }
}

void Debugger::CountFrame() {
    ++_frameNumber;
    const float elapsed = engine::Time::RealtimeSinceStartup() - _lastShowFPSTime;
    if (elapsed >= 1.0f) {
        _fps = static_cast<int>(static_cast<float>(_frameNumber) / elapsed);
        _frameNumber = 0;
        _lastShowFPSTime = engine::Time::RealtimeSinceStartup();
    }
}

void Debugger::LogHandler(const std::string& condition, const std::string& stackTrace,
                          engine::LogType type) {
    std::string_view typeText = "Info";
    switch (type) {
        case engine::LogType::Log:
            ++_infoLogCount;
            break;
        case engine::LogType::Warning:
            typeText = "Warning";
            ++_warningLogCount;
            break;
        case engine::LogType::Error:
        case engine::LogType::Exception:
            typeText = "Error";
            ++_errorLogCount;
            break;
        case engine::LogType::Assert:
            typeText = "Fatal";
            ++_fatalLogCount;
            break;
    }
    _logInformations.push_back({LocalTimeOfDay(), std::string(typeText), condition, stackTrace});
    if (_warningLogCount > 0) {
        _fpsColor = kYellow;
    }
    if (_errorLogCount > 0) {
        _fpsColor = kRed;
    }
}

std::string_view Debugger::Text(std::initializer_list<std::string_view> parts) {
    text_.clear();
    for (const std::string_view part : parts) {
        text_ += part;
    }
    return text_;
}

void Debugger::OnGUI() {
    FollowSwitch();
    if (!AllowDebugging) {
        return;
    }
    // The GUI only moves the window; its size is the content's to change.
    const engine::Rect placed = Gui::Window(0, _windowRect, "DEBUGGER", [this] {
        _expansion ? ExpansionGUIWindow(0) : ShrinkGUIWindow(0);
    });
    _windowRect.x = placed.x;
    _windowRect.y = placed.y;
}

void Debugger::DrawFrameRateButton(float width, float height) {
    Gui::SetContentColor(_fpsColor);
    const std::string fps = std::to_string(_fps);
    if (Gui::Button(Text({"FPS:", fps}), height, width)) {
        _expansion = !_expansion;
        const engine::Vector2 size = _expansion ? kExpandedSize : kCollapsedSize;
        _windowRect.width = size.x;
        _windowRect.height = size.y;
    }
}

void Debugger::ShrinkGUIWindow(int windowId) {
    (void)windowId;
    Gui::DragWindow(kDragStrip);
    DrawFrameRateButton(80, kRowHeight);
    Gui::SetContentColor(kWhite);
}

void Debugger::ExpansionGUIWindow(int windowId) {
    (void)windowId;
    Gui::DragWindow(kDragStrip);
    Gui::BeginHorizontal();
    DrawFrameRateButton(0, kRowHeight);
    DrawTabButtons();
    Gui::SetContentColor(kWhite);
    Gui::EndHorizontal();
    switch (_debugType) {
        case DebugType::Console:
            DrawConsoleTab();
            break;
        case DebugType::Memory:
            DrawMemoryTab();
            break;
        case DebugType::System:
            DrawSystemTab();
            break;
        case DebugType::Screen:
            DrawScreenTab();
            break;
        case DebugType::Quality:
            DrawQualityTab();
            break;
        case DebugType::Environment:
            DrawEnvironmentTab();
            break;
    }
}

void Debugger::DrawTabButtons() {
    for (int index = 0; index < kDebugTypeCount; ++index) {
        const auto tab = static_cast<DebugType>(index);
        // A press selects at once: the buttons after it already show the new selection.
        Gui::SetContentColor(_debugType == tab ? kWhite : kGray);
        if (Gui::Button(DebugTypeName(tab), kRowHeight)) {
            _debugType = tab;
        }
    }
}

bool Debugger::Shown(const LogData& record) const {
    if (record.type == "Info") {
        return _showInfoLog;
    }
    if (record.type == "Warning") {
        return _showWarningLog;
    }
    if (record.type == "Error") {
        return _showErrorLog;
    }
    return record.type == "Fatal" && _showFatalLog;
}

void Debugger::DrawConsoleTab() {
    DrawLogFilters();
    DrawLogRecords();
    DrawSelectedLog();
}

void Debugger::DrawLogFilters() {
    Gui::BeginHorizontal();
    if (Gui::Button("Clear", 0)) {
        _logInformations.clear();
        _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
        _currentLogIndex = -1;
        _fpsColor = kWhite;
    }
    const auto filter = [this](bool& shown, std::string_view name, int count) {
        Gui::SetContentColor(shown ? kWhite : kGray);
        const std::string number = std::to_string(count);
        shown = Gui::Toggle(shown, Text({name, " [", number, "]"}));
    };
    filter(_showInfoLog, "Info", _infoLogCount);
    filter(_showWarningLog, "Warning", _warningLogCount);
    filter(_showErrorLog, "Error", _errorLogCount);
    filter(_showFatalLog, "Fatal", _fatalLogCount);
    Gui::SetContentColor(kWhite);
    Gui::EndHorizontal();
}

void Debugger::DrawLogRecords() {
    Gui::BeginScrollView(_scrollLogView, 165);
    for (int index = 0; index < static_cast<int>(_logInformations.size()); ++index) {
        const LogData& record = _logInformations[static_cast<std::size_t>(index)];
        if (!Shown(record)) {
            continue;
        }
        Gui::PushId(index);
        Gui::BeginHorizontal();
        // Turning a record on selects it; turning the selected one off changes nothing.
        if (Gui::Toggle(_currentLogIndex == index, "")) {
            _currentLogIndex = index;
        }
        Gui::SetContentColor(RecordColor(record.type));
        Gui::Label(Text({"[", record.type, "] "}));
        Gui::Label(Text({"[", record.time, "] "}));
        Gui::Label(record.message);
        Gui::SetContentColor(kWhite);
        Gui::EndHorizontal();
        Gui::PopId();
    }
    _scrollLogView = Gui::EndScrollView();
}

void Debugger::DrawSelectedLog() {
    Gui::BeginScrollView(_scrollCurrentLogView, 100);
    if (_currentLogIndex != -1) {
        const LogData& record = _logInformations[static_cast<std::size_t>(_currentLogIndex)];
        Gui::Label(Text({record.message, "\r\n\r\n", record.stackTrace}));
    }
    _scrollCurrentLogView = Gui::EndScrollView();
}

void Debugger::DrawMemoryTab() {
    const engine::HeapFigures heap = engine::MemoryInfo::Heap();
    const engine::AssetMemory assets = engine::AssetStore::HeldMemory();
    Gui::Label("Memory Information");
    Gui::BeginBox();
    Gui::Label(Text({"总内存：", Megabytes(heap.reservedBytes)}));
    Gui::Label(Text({"已占用内存：", Megabytes(heap.allocatedBytes)}));
    Gui::Label(Text({"空闲中内存：", Megabytes(heap.freeBytes)}));
    // Game code is native: its objects are on the heap above, and no script heap exists.
    Gui::Label("总Script堆内存：0MB (no script heap)");
    Gui::Label("已占用Script堆内存：0MB (no script heap)");
    Gui::Label(Text({"Process: ", Megabytes(engine::MemoryInfo::ProcessResidentBytes())}));
    Gui::Label(Text({"Textures: ", Megabytes(assets.textureBytes)}));
    Gui::Label(Text({"Audio: ", Megabytes(assets.audioBytes)}));
    Gui::Label(Text({"Archives: ", Megabytes(assets.archiveBytes)}));
    Gui::EndBox();
    if (Gui::Button("卸载未使用的资源", 0)) {
        const std::size_t dropped = engine::AssetStore::UnloadUnusedAssets();
        engine::Debug::Log("Debugger: " + std::to_string(dropped) + " unused assets unloaded");
    }
    if (Gui::Button("使用GC垃圾回收", 0)) {
        engine::MemoryInfo::ReleaseFreeMemory();
    }
}

void Debugger::DrawSystemTab() {
    const engine::GraphicsFacts& graphics = engine::SystemInfo::Graphics();
    Gui::Label("System Information");
    Gui::BeginScrollView(_scrollSystemView, 0);
    const auto row = [this](std::string_view label, std::string_view value) {
        Gui::Label(Text({label, value}));
    };
    row("操作系统：", engine::SystemInfo::OperatingSystem());
    row("系统内存：", std::to_string(engine::SystemInfo::SystemMemorySize()) + "MB");
    row("处理器：", engine::SystemInfo::ProcessorType());
    row("处理器数量：", std::to_string(engine::SystemInfo::ProcessorCount()));
    row("显卡：", graphics.deviceName);
    row("显卡类型：", graphics.deviceType);
    row("显存：", std::to_string(graphics.memorySizeMb) + "MB");
    row("显卡标识：", std::to_string(graphics.deviceId));
    row("显卡供应商：", graphics.deviceVendor);
    row("显卡供应商标识码：", std::to_string(graphics.deviceVendorId));
    row("设备模式：", engine::SystemInfo::DeviceModel());
    row("设备名称：", engine::SystemInfo::DeviceName());
    row("设备类型：", engine::SystemInfo::DeviceType());
    row("设备标识：", engine::SystemInfo::DeviceUniqueIdentifier());
    _scrollSystemView = Gui::EndScrollView();
}

void Debugger::DrawScreenTab() {
    Gui::Label("Screen Information");
    Gui::BeginBox();
    Gui::Label(Text({"DPI：", GeneralNumber(engine::Screen::Dpi())}));
    const std::string width = std::to_string(engine::Screen::Width());
    const std::string height = std::to_string(engine::Screen::Height());
    const std::string rate = std::to_string(engine::Screen::RefreshRate());
    Gui::Label(Text({"分辨率：", width, " x ", height, " @ ", rate, "Hz"}));
    Gui::EndBox();
    if (Gui::Button("全屏", 0)) {
        engine::Screen::SetFullScreen(!engine::Screen::FullScreen());
    }
}

void Debugger::DrawQualityTab() {
    const int level = engine::QualitySettings::GetQualityLevel();
    const int last = static_cast<int>(engine::QualitySettings::Levels().size()) - 1;
    std::string_view suffix;
    if (level == 0) {
        suffix = " [最低]";
    } else if (level == last) {
        suffix = " [最高]";
    }
    Gui::Label("Quality Information");
    Gui::BeginBox();
    Gui::Label(Text({"图形质量：", engine::QualitySettings::Current().name, suffix}));
    Gui::EndBox();
    if (Gui::Button("降低一级图形质量", 0)) {
        engine::QualitySettings::DecreaseLevel();
    }
    if (Gui::Button("提升一级图形质量", 0)) {
        engine::QualitySettings::IncreaseLevel();
    }
}

void Debugger::DrawEnvironmentTab() {
    Gui::Label("Environment Information");
    Gui::BeginBox();
    Gui::Label(Text({"项目名称：", engine::Application::ProductName()}));
    Gui::Label(Text({"项目ID：", engine::Application::Identifier()}));
    Gui::Label(Text({"项目版本：", engine::Application::Version()}));
    Gui::Label(Text({"Engine版本：", engine::Application::EngineVersion()}));
    Gui::Label(Text({"公司名称：", engine::Application::CompanyName()}));
    Gui::EndBox();
    if (Gui::Button("退出程序", 0)) {
        engine::Application::Quit();
    }
}

}  // namespace Brix_Framework
