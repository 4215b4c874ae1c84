#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/res/ResFileInfo.h"

namespace Brix_Framework {

// The resource list "files.txt": one entry a line, name|digest|size, each field stripped of
// white space, fields after the third ignored, blank lines skipped. A line that cannot be an
// entry is left out and named in `problems`:
//   fewer than three fields, an empty name or digest (or one with a control character), a size that
//   is no decimal number of 64 bits (or is negative), a name met before in the same list (the first
//   one counts), and a name that could reach outside the content root (see IsSafeName).
class ResFileList {
public:
    using Entries = std::map<std::string, ResFileInfo>;

    // The list as stored on the device: split at every usual line break.
    static Entries ParseLocal(std::string_view text, std::vector<std::string>& problems);
    // The server's reply: stripped as a whole, split at each line feed, each line stripped.
    static Entries ParseServer(std::string_view text, std::vector<std::string>& problems);

    // A relative path of plain parts: no leading "/", no "\", no "..", no empty or "." part, no
    // ":" and no control character; and neither the list itself nor the temporary file of a
    // download (engine::AtomicFile::TemporaryPathFor).
    static bool IsSafeName(std::string_view name);

    // The list's text, one line per entry in name order.
    static std::string Write(const Entries& entries);

    // Whether the file has the entry's size and, read whole, its digest (hexadecimal digits in
    // either case).
    static bool FileMatches(const std::filesystem::path& file, const ResFileInfo& entry) {
        return Mismatch(file, entry).empty();
    }
    // Why the file does not match the entry; empty when it does.
    static std::string Mismatch(const std::filesystem::path& file, const ResFileInfo& entry);

    // The list's own file name.
    static constexpr std::string_view kFileName = "files.txt";

private:
    static Entries ParseLines(const std::vector<std::string_view>& lines,
                              std::vector<std::string>& problems);
};

}  // namespace Brix_Framework
