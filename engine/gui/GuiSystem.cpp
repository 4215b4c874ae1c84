#include "engine/gui/GuiSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/gui/detail/GuiFrame.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

ImVec4 Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// A dark, quiet look that keeps the game readable behind the console.
void ApplyStyle(ImGuiStyle& style) {
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = {8, 4};
    style.FramePadding = {6, 3};
    style.ItemSpacing = {4, 3};
    style.ItemInnerSpacing = {4, 3};
    style.WindowRounding = 4;
    style.ChildRounding = 2;
    style.FrameRounding = 3;
    style.ScrollbarSize = 10;
    style.WindowBorderSize = 1;
    style.ChildBorderSize = 1;
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_WindowBg] = Rgb(0.12f, 0.12f, 0.13f, 0.92f);
    colors[ImGuiCol_ChildBg] = Rgb(0.08f, 0.08f, 0.09f, 0.6f);
    colors[ImGuiCol_TitleBgActive] = Rgb(0.2f, 0.2f, 0.22f);
    colors[ImGuiCol_FrameBg] = Rgb(0.18f, 0.18f, 0.2f, 0.8f);
    colors[ImGuiCol_FrameBgHovered] = Rgb(0.26f, 0.26f, 0.29f);
    colors[ImGuiCol_FrameBgActive] = Rgb(0.32f, 0.32f, 0.36f);
    colors[ImGuiCol_Button] = Rgb(0.26f, 0.26f, 0.29f);
    colors[ImGuiCol_ButtonHovered] = Rgb(0.34f, 0.34f, 0.38f);
    colors[ImGuiCol_ButtonActive] = Rgb(0.42f, 0.42f, 0.47f);
    colors[ImGuiCol_CheckMark] = Rgb(0.95f, 0.95f, 0.95f);
    colors[ImGuiCol_Border] = Rgb(0.4f, 0.4f, 0.44f, 0.6f);
}

// Keys the GUI's own widgets understand, in ImGui's key order.
struct KeyPair {
    ImGuiKey gui;
    KeyCode key;
};
constexpr KeyPair kKeys[] = {
    {ImGuiKey_Tab, KeyCode::Tab},
    {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
    {ImGuiKey_RightArrow, KeyCode::RightArrow},
    {ImGuiKey_UpArrow, KeyCode::UpArrow},
    {ImGuiKey_DownArrow, KeyCode::DownArrow},
    {ImGuiKey_PageUp, KeyCode::PageUp},
    {ImGuiKey_PageDown, KeyCode::PageDown},
    {ImGuiKey_Home, KeyCode::Home},
    {ImGuiKey_End, KeyCode::End},
    {ImGuiKey_Insert, KeyCode::Insert},
    {ImGuiKey_Delete, KeyCode::Delete},
    {ImGuiKey_Backspace, KeyCode::Backspace},
    {ImGuiKey_Space, KeyCode::Space},
    {ImGuiKey_Enter, KeyCode::Return},
    {ImGuiKey_Escape, KeyCode::Escape},
    {ImGuiKey_A, KeyCode::A},
    {ImGuiKey_C, KeyCode::C},
    {ImGuiKey_V, KeyCode::V},
    {ImGuiKey_X, KeyCode::X},
    {ImGuiKey_Y, KeyCode::Y},
    {ImGuiKey_Z, KeyCode::Z},
};

// ImGui's clip rectangle (GUI units from the top left) in window pixels from the lower left;
// none when nothing of it is on screen.
std::optional<IntRect> PixelClip(const ImVec4& clip, float scale, int screenHeight) {
    const int left = static_cast<int>(std::floor(clip.x * scale));
    const int top = static_cast<int>(std::floor(clip.y * scale));
    const int right = static_cast<int>(std::ceil(clip.z * scale));
    const int bottom = static_cast<int>(std::ceil(clip.w * scale));
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return IntRect{left, screenHeight - bottom, right - left, bottom - top};
}

Color FromImGui(ImU32 packed) {
    const ImVec4 color = ImGui::ColorConvertU32ToFloat4(packed);
    return {color.x, color.y, color.z, color.w};
}

}  // namespace

struct GuiSystem::State {
    ImGuiContext* context = nullptr;
    detail::GuiFrame frame;
    std::vector<Drawer> drawers;
    std::vector<Drawer> running;  // the drawers of this frame (one may remove itself)
    bool frameBegun = false;
    bool windowThisFrame = false;   // a drawer has laid out a window in this frame
    bool windowsLastFrame = false;  // and in the last one
    bool drawnThisFrame = false;    // ImGui's draw data is this frame's
    bool pointerOverGui = false;
    // The draw lists as our vertices, reused frame after frame.
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::string typed;  // null-terminated for ImGui
};

GuiSystem::GuiSystem(Engine& engine) : FrameSystem(engine), state_(std::make_unique<State>()) {
    IMGUI_CHECKVERSION();
    state_->frame.beginGuiFrame = [this] {
        state_->windowThisFrame = true;
        BeginGuiFrame();
    };
    state_->context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "engine input";
    io.BackendRendererName = "engine renderer";
    for (const KeyPair& pair : kKeys) {
        io.KeyMap[pair.gui] = static_cast<int>(pair.key);
    }
    ApplyStyle(ImGui::GetStyle());
}

void GuiSystem::DrawIn(RenderSystem& renders) {
    renders_ = &renders;
    passId_ = renders_->AddOverlayPass(RenderSystem::kGuiOrder, "GUI",
                                       [this](OverlayContext& context) { DrawPass(context); });
}

GuiSystem::~GuiSystem() {
    if (renders_ && RenderSystem::Current() == renders_) {
        renders_->RemoveOverlayPass(passId_);
    }
    if (detail::GuiFrame::Active() == &state_->frame) {
        detail::GuiFrame::SetActive(nullptr);
    }
    ImGui::DestroyContext(state_->context);
}

void GuiSystem::AddDrawer(const Drawer& drawer) {
    if (std::find(state_->drawers.begin(), state_->drawers.end(), drawer) ==
        state_->drawers.end()) {
        state_->drawers.push_back(drawer);
    }
}

void GuiSystem::RemoveDrawer(const Drawer& drawer) {
    std::erase(state_->drawers, drawer);
}

Vector2 GuiSystem::UnitsToScreen(const Vector2& units) const {
    return {units.x * pixelsPerUnit_,
            static_cast<float>(Screen::Height()) - units.y * pixelsPerUnit_};
}

std::span<const GuiItem> GuiSystem::LastFrameItems() const {
    return std::span(state_->frame.items).first(state_->frame.itemCount);
}

bool GuiSystem::PointerOverGui() const {
    return state_->pointerOverGui;
}

void GuiSystem::FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    const Input::PointerSample pointer = Input::UnclaimedPointer();
    const float height = static_cast<float>(Screen::Height());
    io.MousePos = {pointer.position.x / pixelsPerUnit_,
                   (height - pointer.position.y) / pixelsPerUnit_};
    io.MouseDown[0] = pointer.held;
    const Vector2 wheel = Input::MouseScrollDelta();
    io.MouseWheel = wheel.y;
    io.MouseWheelH = wheel.x;
    const std::string_view typed = Input::InputString();
    if (!typed.empty()) {
        state_->typed.assign(typed);
        io.AddInputCharactersUTF8(state_->typed.c_str());
    }
    for (const KeyPair& pair : kKeys) {
        io.KeysDown[static_cast<int>(pair.key)] = Input::GetKey(pair.key);
    }
    io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
}

void GuiSystem::PollEvents() {
    ImGui::SetCurrentContext(state_->context);
    if (state_->frameBegun) {
        ImGui::EndFrame();
        state_->frameBegun = false;
    }
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    pixelsPerUnit_ = std::max(std::min(width / kMinUnitsWide, height / kMinUnitsHigh), 0.1f);
    // Without a window last frame the pointer cannot be over one: the GUI's frame waits for
    // the first window laid out, and a frame that lays out none costs the GUI nothing.
    state_->pointerOverGui = false;
    if (state_->windowsLastFrame) {
        BeginGuiFrame();
    }
}

void GuiSystem::BeginGuiFrame() {
    if (state_->frameBegun) {
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    detail::GuiFonts& fonts = state_->frame.fonts;
    if (fonts.Stale(pixelsPerUnit_)) {
        fonts.Build(*io.Fonts, pixelsPerUnit_);
        io.FontGlobalScale = 1.0f / pixelsPerUnit_;
    }
    io.DisplaySize = {static_cast<float>(Screen::Width()) / pixelsPerUnit_,
                      static_cast<float>(Screen::Height()) / pixelsPerUnit_};
    io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
    FeedInput();
    ImGui::NewFrame();
    state_->frameBegun = true;
    // ImGui judges from where its windows were last frame, the one the player saw.
    state_->pointerOverGui = io.WantCaptureMouse;
    if (io.WantCaptureMouse && Input::UnclaimedPointer().pressed) {
        Input::ClaimPointer();
    }
}

void GuiSystem::Render() {
    ImGui::SetCurrentContext(state_->context);
    detail::GuiFrame& frame = state_->frame;
    detail::GuiFrame::SetActive(&frame);
    frame.laidOut = true;
    frame.itemCount = 0;
    state_->windowThisFrame = false;
    state_->running = state_->drawers;
    for (const Drawer& drawer : state_->running) {
        frame.contentColor = Color::White();
        drawer();
    }
    frame.laidOut = false;
    detail::GuiFrame::SetActive(nullptr);
    state_->windowsLastFrame = state_->windowThisFrame;
    state_->drawnThisFrame = state_->frameBegun;
    if (state_->frameBegun) {
        ImGui::Render();
        state_->frameBegun = false;
    }
}

void GuiSystem::DrawPass(OverlayContext& context) {
    ImGui::SetCurrentContext(state_->context);
    const ImDrawData* data = state_->drawnThisFrame ? ImGui::GetDrawData() : nullptr;
    if (!data || !data->Valid) {
        return;
    }
    for (int list = 0; list < data->CmdListsCount; ++list) {
        DrawList(*data->CmdLists[list], context);
    }
}

void GuiSystem::DrawList(const ImDrawList& list, OverlayContext& context) {
    const float scale = pixelsPerUnit_;
    std::vector<Vertex2D>& vertices = state_->vertices;
    vertices.resize(static_cast<std::size_t>(list.VtxBuffer.Size));
    for (int i = 0; i < list.VtxBuffer.Size; ++i) {
        const ImDrawVert& vertex = list.VtxBuffer[i];
        vertices[static_cast<std::size_t>(i)] = {{vertex.pos.x * scale, vertex.pos.y * scale, 0},
                                                 {vertex.uv.x, vertex.uv.y},
                                                 FromImGui(vertex.col)};
    }
    for (const ImDrawCmd& command : list.CmdBuffer) {
        const std::optional<IntRect> clip =
            PixelClip(command.ClipRect, scale, context.screenHeight);
        if (command.UserCallback || command.ElemCount == 0 || !clip) {
            continue;
        }
        // Only the vertices this command names, so the batcher copies no more than it draws.
        const ImDrawIdx* first = list.IdxBuffer.Data + command.IdxOffset;
        const auto [low, high] = std::minmax_element(first, first + command.ElemCount);
        std::vector<std::uint32_t>& indices = state_->indices;
        indices.clear();
        for (const ImDrawIdx* index = first; index != first + command.ElemCount; ++index) {
            indices.push_back(static_cast<std::uint32_t>(*index - *low));
        }
        context.batcher.SetClip(*clip);
        context.batcher.Draw(
            static_cast<const Texture*>(command.TextureId),
            std::span(vertices).subspan(*low, static_cast<std::size_t>(*high - *low) + 1), indices);
    }
}

}  // namespace engine
