#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// One thing the GUI laid out in the last frame: what headless runs and tests read.
struct GuiItem {
    enum class Kind { Window, Button, Toggle, Label, ScrollView, Box };
    Kind kind = Kind::Label;
    // The label, or a window's title; empty for a toggle without text and for groups.
    std::string text;
    // GUI units from the top left of the screen.
    Rect rect;
    // The content colour it was drawn in.
    Color color = Color::White();
    // A toggle's state as drawn.
    bool on = false;
};

// The engine's immediate-mode GUI, called by the drawers of the GUI system (GuiSystem::AddDrawer)
// while it lays out a frame. Every call draws now and answers now: a button returns true in the
// frame it is clicked. Positions and sizes are GUI units, measured from the top left of the
// screen; the GUI system says how many pixels one unit is.
//
// Items inside a window stack downwards; between BeginHorizontal and EndHorizontal they stand in
// one row. Calls outside a drawer, or a window inside a window, are ignored with a warning.
class Gui {
public:
    // The colour text is drawn in, for the items that follow. White at the start of each drawer.
    static Color ContentColor();
    static void SetContentColor(const Color& color);

    // A window at `rect` (only its position moves: the user may drag it by its drag strip) with
    // `content` drawn inside; returns where the window is now. Ids tell windows apart.
    template <class Content>
    static Rect Window(int id, const Rect& rect, std::string_view title, Content&& content) {
        if (!BeginWindow(id, rect, title)) {
            return rect;
        }
        content();
        return EndWindow();
    }
    // Makes `strip` (in the window's own units, clipped to the window) the handle that drags
    // the current window.
    static void DragWindow(const Rect& strip);

    // A width of 0 fits the text; a height of 0 is one line of text.
    static bool Button(std::string_view text, float height, float width = 0);
    // A check box followed by its text; returns the new state.
    static bool Toggle(bool value, std::string_view text);
    static void Label(std::string_view text);

    static void BeginHorizontal();
    static void EndHorizontal();

    // A framed view `height` high (0: down to the window's bottom) that scrolls over what is
    // drawn until EndScrollView, which returns the scroll position (the user may have scrolled).
    static void BeginScrollView(const Vector2& scroll, float height);
    static Vector2 EndScrollView();
    // A framed group as tall as its content.
    static void BeginBox();
    static void EndBox();

    // Tells apart items of the same text (one per record of a list).
    static void PushId(int id);
    static void PopId();

private:
    static bool BeginWindow(int id, const Rect& rect, std::string_view title);
    static Rect EndWindow();
};

}  // namespace engine
