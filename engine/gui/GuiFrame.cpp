#include "engine/gui/detail/GuiFrame.h"

#include <imgui.h>

namespace engine::detail {
namespace {

GuiFrame* active = nullptr;

}  // namespace

GuiFrame* GuiFrame::Active() {
    return active;
}

void GuiFrame::SetActive(GuiFrame* frame) {
    active = frame;
}

void GuiFrame::Record(GuiItem::Kind kind, std::string_view text, const Rect& rect, bool on) {
    if (itemCount == items.size()) {
        items.emplace_back();
    }
    GuiItem& item = items[itemCount++];
    item.kind = kind;
    item.text.assign(text);
    item.rect = rect;
    item.color = contentColor;
    item.on = on;
}

void GuiFrame::RecordLastItem(GuiItem::Kind kind, std::string_view text, bool on) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    Record(kind, text, {min.x, min.y, max.x - min.x, max.y - min.y}, on);
}

void GuiFrame::BeforeItem() {
    Layout& layout = layouts[layoutDepth];
    if (layout.horizontal && !layout.firstInRow) {
        ImGui::SameLine();
    }
    layout.firstInRow = false;
}

void GuiFrame::PushLayout() {
    if (layoutDepth + 1 < kMaxDepth) {
        layouts[++layoutDepth] = {};
    }
}

void GuiFrame::PopLayout() {
    if (layoutDepth > 0) {
        --layoutDepth;
    }
}

}  // namespace engine::detail
