#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/gui/Gui.h"
#include "engine/gui/detail/GuiFonts.h"

namespace engine::detail {

// What the Gui calls share while the GUI system lays out a frame. One lives in each GUI system;
// `Active()` is the one laying out now, if any.
struct GuiFrame {
    static constexpr std::size_t kMaxDepth = 8;

    // Where the next item goes inside the current container.
    struct Layout {
        bool horizontal = false;
        bool firstInRow = true;
    };
    struct ScrollView {
        bool scrollSet = false;
        Vector2 scroll{0, 0};
    };
    // Where a window was put last, so that a rectangle handed back unchanged leaves it where the
    // user dragged it.
    struct WindowPlace {
        int id = 0;
        Vector2 position{0, 0};
    };

    static GuiFrame* Active();
    static void SetActive(GuiFrame* frame);

    void Record(GuiItem::Kind kind, std::string_view text, const Rect& rect, bool on = false);
    // Records `kind` with the rectangle of the item ImGui drew last.
    void RecordLastItem(GuiItem::Kind kind, std::string_view text, bool on = false);
    // Puts the next item beside the previous one when a row is open.
    void BeforeItem();
    void PushLayout();
    void PopLayout();

    GuiFonts fonts;
    // Begins ImGui's frame if it has not begun yet; every window calls it first.
    std::function<void()> beginGuiFrame;
    bool laidOut = false;  // between the frame's start and its end: Gui calls are welcome
    bool inWindow = false;
    Color contentColor = Color::White();
    int windowId = 0;
    int childCount = 0;
    std::vector<WindowPlace> places;
    // Where the window being dragged stood when the drag began.
    Vector2 dragOrigin{0, 0};
    std::array<Layout, kMaxDepth> layouts{};
    std::size_t layoutDepth = 0;
    std::array<ScrollView, kMaxDepth> scrollViews{};
    std::size_t scrollDepth = 0;
    std::array<ImDrawListSplitter, kMaxDepth> boxes{};
    std::size_t boxDepth = 0;
    // Items of this frame: the first `itemCount` (the rest keep their strings' room).
    std::vector<GuiItem> items;
    std::size_t itemCount = 0;
    // Null-terminated copies of labels for ImGui, reused.
    std::string label;
};

}  // namespace engine::detail
