#pragma once

#include <filesystem>
#include <string>

// Writes `text` beside `path` and renames it into place, so a reader never sees half a file.
// False when the file could not be written; nothing is left behind then.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text);
