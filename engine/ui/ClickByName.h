#pragma once

#include <string_view>

namespace engine {

// Clicks the first active, interactable control (button, toggle) of the active scene whose
// object is named `name`, or whose hierarchy path ends with `name` when it holds a "/"
// ("GameUIPage/left_btn"). Objects are searched depth first, in hierarchy order. Returns whether
// one was clicked; when none was, a warning says so.
bool ClickByName(std::string_view name);

}  // namespace engine
