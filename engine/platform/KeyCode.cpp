#include "engine/platform/KeyCode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kKeyNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "Left",
    "Right",
    "Up",
    "Down",
    "Escape",
    "Space",
    "Return",
    "Backspace",
    "Tab",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "Minus",
    "Equals",
    "Comma",
    "Period",
    "Slash",
    "Backslash",
    "Semicolon",
    "Quote",
    "BackQuote",
    "LeftBracket",
    "RightBracket",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view{};
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // "None" names no key a player can press.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
        if (SameIgnoringCase(kKeyNames[i], name)) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

}  // namespace engine
