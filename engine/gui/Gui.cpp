#include "engine/gui/Gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/gui/detail/GuiFrame.h"

namespace engine {
namespace {

using detail::GuiFrame;

// A window's title sits in its top strip, this many units high; its content starts below.
constexpr float kTitleHeight = 20.0f;
constexpr ImGuiWindowFlags kWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse;

ImVec4 ToImGui(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

void WarnOnce(bool& warned, std::string_view message) {
    if (!warned) {
        warned = true;
        Debug::LogWarning(message);
    }
}

// The frame when an item may be drawn now (inside a window of a frame being laid out).
GuiFrame* ItemFrame() {
    GuiFrame* frame = GuiFrame::Active();
    if (frame && frame->laidOut && frame->inWindow) {
        return frame;
    }
    static bool warned = false;
    WarnOnce(warned, "GUI: an item drawn outside a window of a GUI drawer is ignored");
    return nullptr;
}

const char* LabelFor(GuiFrame& frame, std::string_view text, std::string_view fallbackId) {
    frame.fonts.Note(text);
    frame.label.assign(text.empty() ? fallbackId : text);
    return frame.label.c_str();
}

void DrawTitle(std::string_view title) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 position = ImGui::GetWindowPos();
    const float width = ImGui::GetWindowWidth();
    const ImGuiStyle& style = ImGui::GetStyle();
    drawList->AddRectFilled(position, {position.x + width, position.y + kTitleHeight},
                            ImGui::GetColorU32(ImGuiCol_TitleBgActive), style.WindowRounding,
                            ImDrawFlags_RoundCornersTop);
    const char* begin = title.data();
    const char* end = begin + title.size();
    const ImVec2 size = ImGui::CalcTextSize(begin, end);
    drawList->AddText({position.x + (width - size.x) / 2, position.y + (kTitleHeight - size.y) / 2},
                      ImGui::GetColorU32(ImGuiCol_Text), begin, end);
}

}  // namespace

Color Gui::ContentColor() {
    const GuiFrame* frame = GuiFrame::Active();
    return frame ? frame->contentColor : Color::White();
}

void Gui::SetContentColor(const Color& color) {
    if (GuiFrame* frame = GuiFrame::Active()) {
        frame->contentColor = color;
    }
}

bool Gui::BeginWindow(int id, const Rect& rect, std::string_view title) {
    GuiFrame* frame = GuiFrame::Active();
    if (!frame || !frame->laidOut || frame->inWindow) {
        static bool warned = false;
        WarnOnce(warned,
                 "GUI: a window outside a GUI drawer, or inside another window, is ignored");
        return false;
    }
    frame->beginGuiFrame();
    auto place = std::find_if(frame->places.begin(), frame->places.end(),
                              [id](const GuiFrame::WindowPlace& p) { return p.id == id; });
    const Vector2 asked{rect.x, rect.y};
    if (place == frame->places.end() || place->position != asked) {
        ImGui::SetNextWindowPos({rect.x, rect.y}, ImGuiCond_Always);
    }
    ImGui::SetNextWindowSize({rect.width, rect.height}, ImGuiCond_Always);
    frame->fonts.Note(title);
    frame->label.assign(title);
    frame->label += "##";
    frame->label += std::to_string(id);
    ImGui::Begin(frame->label.c_str(), nullptr, kWindowFlags);
    frame->inWindow = true;
    frame->windowId = id;
    frame->childCount = 0;
    frame->layoutDepth = 0;
    frame->layouts[0] = {};
    DrawTitle(title);
    ImGui::SetCursorPosY(kTitleHeight + ImGui::GetStyle().WindowPadding.y);
    const ImVec2 corner = ImGui::GetWindowPos();
    frame->Record(GuiItem::Kind::Window, title, {corner.x, corner.y, rect.width, rect.height});
    return true;
}

Rect Gui::EndWindow() {
    GuiFrame* frame = GuiFrame::Active();
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // Containers left open by the content close with the window.
    while (frame->boxDepth > 0) {
        EndBox();
    }
    while (frame->scrollDepth > 0) {
        EndScrollView();
    }
    ImGui::End();
    frame->inWindow = false;
    auto place =
        std::find_if(frame->places.begin(), frame->places.end(),
                     [frame](const GuiFrame::WindowPlace& p) { return p.id == frame->windowId; });
    if (place == frame->places.end()) {
        place = frame->places.insert(frame->places.end(), {frame->windowId, {}});
    }
    place->position = {position.x, position.y};
    return {position.x, position.y, size.x, size.y};
}

void Gui::DragWindow(const Rect& strip) {
    GuiFrame* frame = ItemFrame();
    if (!frame) {
        return;
    }
    const ImVec2 corner = ImGui::GetWindowPos();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    const float left = std::clamp(strip.x, 0.0f, windowSize.x);
    const float top = std::clamp(strip.y, 0.0f, windowSize.y);
    const float width = std::min(strip.width, windowSize.x - left);
    const float height = std::min(strip.height, windowSize.y - top);
    if (width <= 0 || height <= 0) {
        return;
    }
    const ImVec2 cursor = ImGui::GetCursorPos();
    // The strip may lie over the window's padding and title, outside the content's clip.
    ImGui::PushClipRect(corner, {corner.x + windowSize.x, corner.y + windowSize.y}, false);
    ImGui::SetCursorPos({left, top});
    ImGui::InvisibleButton("##drag", {width, height});
    if (ImGui::IsItemActivated()) {
        frame->dragOrigin = {corner.x, corner.y};
    }
    // Measured from the press, so the window follows the pointer however the frames fall.
    if (ImGui::IsItemActive()) {
        const ImGuiIO& io = ImGui::GetIO();
        const ImVec2 moved{io.MousePos.x - io.MouseClickedPos[0].x,
                           io.MousePos.y - io.MouseClickedPos[0].y};
        ImGui::SetWindowPos({frame->dragOrigin.x + moved.x, frame->dragOrigin.y + moved.y});
    }
    ImGui::PopClipRect();
    ImGui::SetCursorPos(cursor);
}

bool Gui::Button(std::string_view text, float height, float width) {
    GuiFrame* frame = ItemFrame();
    if (!frame) {
        return false;
    }
    frame->BeforeItem();
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(frame->contentColor));
    const bool pressed = ImGui::Button(LabelFor(*frame, text, "##button"), {width, height});
    ImGui::PopStyleColor();
    frame->RecordLastItem(GuiItem::Kind::Button, text);
    return pressed;
}

bool Gui::Toggle(bool value, std::string_view text) {
    GuiFrame* frame = ItemFrame();
    if (!frame) {
        return value;
    }
    frame->BeforeItem();
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(frame->contentColor));
    ImGui::Checkbox(LabelFor(*frame, text, "##toggle"), &value);
    ImGui::PopStyleColor();
    frame->RecordLastItem(GuiItem::Kind::Toggle, text, value);
    return value;
}

void Gui::Label(std::string_view text) {
    GuiFrame* frame = ItemFrame();
    if (!frame) {
        return;
    }
    frame->BeforeItem();
    frame->fonts.Note(text);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(frame->contentColor));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    frame->RecordLastItem(GuiItem::Kind::Label, text);
}

void Gui::BeginHorizontal() {
    if (GuiFrame* frame = ItemFrame()) {
        frame->BeforeItem();
        frame->PushLayout();
        frame->layouts[frame->layoutDepth] = {true, true};
    }
}

void Gui::EndHorizontal() {
    if (GuiFrame* frame = ItemFrame()) {
        frame->PopLayout();
    }
}

void Gui::BeginScrollView(const Vector2& scroll, float height) {
    GuiFrame* frame = ItemFrame();
    if (!frame || frame->scrollDepth == GuiFrame::kMaxDepth) {
        return;
    }
    frame->BeforeItem();
    ImGui::PushID(frame->childCount++);
    ImGui::BeginChild("##scroll", {0, height}, true, ImGuiWindowFlags_HorizontalScrollbar);
    GuiFrame::ScrollView& view = frame->scrollViews[frame->scrollDepth++];
    // A position set by the caller (not the one the user scrolled to) takes effect next frame;
    // until then it is the one handed back.
    view.scrollSet = std::abs(ImGui::GetScrollX() - scroll.x) > 0.5f ||
                     std::abs(ImGui::GetScrollY() - scroll.y) > 0.5f;
    view.scroll = scroll;
    if (view.scrollSet) {
        ImGui::SetScrollX(scroll.x);
        ImGui::SetScrollY(scroll.y);
    }
    frame->PushLayout();
}

Vector2 Gui::EndScrollView() {
    GuiFrame* frame = ItemFrame();
    if (!frame || frame->scrollDepth == 0) {
        return {0, 0};
    }
    frame->PopLayout();
    const GuiFrame::ScrollView& view = frame->scrollViews[--frame->scrollDepth];
    const Vector2 scroll =
        view.scrollSet ? view.scroll : Vector2{ImGui::GetScrollX(), ImGui::GetScrollY()};
    ImGui::EndChild();
    ImGui::PopID();
    frame->RecordLastItem(GuiItem::Kind::ScrollView, {});
    return scroll;
}

void Gui::BeginBox() {
    GuiFrame* frame = ItemFrame();
    if (!frame || frame->boxDepth == GuiFrame::kMaxDepth) {
        return;
    }
    frame->BeforeItem();
    ImDrawListSplitter& splitter = frame->boxes[frame->boxDepth++];
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The content goes on top; the frame, whose size is known only at the end, below it.
    splitter.Split(drawList, 2);
    splitter.SetCurrentChannel(drawList, 1);
    ImGui::BeginGroup();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::Dummy({0, style.FramePadding.y});
    ImGui::Indent(style.FramePadding.x);
    frame->PushLayout();
}

void Gui::EndBox() {
    GuiFrame* frame = ItemFrame();
    if (!frame || frame->boxDepth == 0) {
        return;
    }
    frame->PopLayout();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::Unindent(style.FramePadding.x);
    ImGui::Dummy({0, style.FramePadding.y});
    ImGui::EndGroup();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImDrawListSplitter& splitter = frame->boxes[--frame->boxDepth];
    splitter.SetCurrentChannel(drawList, 0);
    // As wide as the space it stands in, like a vertical group.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max{ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x,
                     ImGui::GetItemRectMax().y};
    drawList->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
    drawList->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), style.FrameRounding);
    splitter.Merge(drawList);
    frame->Record(GuiItem::Kind::Box, {}, {min.x, min.y, max.x - min.x, max.y - min.y});
}

void Gui::PushId(int id) {
    if (ItemFrame()) {
        ImGui::PushID(id);
    }
}

void Gui::PopId() {
    if (ItemFrame()) {
        ImGui::PopID();
    }
}

}  // namespace engine
