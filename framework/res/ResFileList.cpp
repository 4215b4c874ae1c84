#include "framework/res/ResFileList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "framework/core/Extensions.h"

namespace Brix_Framework {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Strip(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// "\r\n", "\n" and "\r" each end a line.
std::vector<std::string_view> SplitAtLineBreaks(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

bool ParseSize(std::string_view text, std::int64_t& size) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() && size >= 0;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

bool IsSafePart(std::string_view part) {
    return !part.empty() && part != "." && part.find(':') == std::string_view::npos &&
           !HasControlCharacter(part);
}

std::string Quoted(std::string_view line) {
    return "\"" + std::string(line) + "\"";
}

}  // namespace

bool ResFileList::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name == kFileName ||
        name.ends_with(engine::AtomicFile::TemporaryPathFor({}).string())) {
        return false;
    }
    const std::vector<std::string_view> parts = Split(name, '/');
    return std::all_of(parts.begin(), parts.end(), IsSafePart);
}

ResFileList::Entries ResFileList::ParseLines(const std::vector<std::string_view>& lines,
                                             std::vector<std::string>& problems) {
    Entries entries;
    for (std::string_view raw : lines) {
        const std::string_view line = Strip(raw);
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = Split(line, '|');
        if (fields.size() < 3) {
            problems.push_back("fewer than three fields: " + Quoted(line));
            continue;
        }
        ResFileInfo entry{std::string(Strip(fields[0])), std::string(Strip(fields[1]))};
        if (entry.resName.empty() || entry.resMD5.empty() || HasControlCharacter(entry.resMD5)) {
            problems.push_back("no name or no digest: " + Quoted(line));
        } else if (!ParseSize(Strip(fields[2]), entry.resSize)) {
            problems.push_back("the size is no number of bytes: " + Quoted(line));
        } else if (!IsSafeName(entry.resName)) {
            problems.push_back("the name could lead outside the content folder: " + Quoted(line));
        } else if (!entries.emplace(entry.resName, entry).second) {
            problems.push_back("the name is listed before; the first entry counts: " +
                               Quoted(line));
        }
    }
    return entries;
}

ResFileList::Entries ResFileList::ParseLocal(std::string_view text,
                                             std::vector<std::string>& problems) {
    return ParseLines(SplitAtLineBreaks(text), problems);
}

ResFileList::Entries ResFileList::ParseServer(std::string_view text,
                                              std::vector<std::string>& problems) {
    return ParseLines(Split(Strip(text), '\n'), problems);
}

std::string ResFileList::Write(const Entries& entries) {
    std::string text;
    for (const auto& [name, entry] : entries) {
        text += name + "|" + entry.resMD5 + "|" + std::to_string(entry.resSize) + "\n";
    }
    return text;
}

std::string ResFileList::Mismatch(const std::filesystem::path& file, const ResFileInfo& entry) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return "cannot read " + file.string() + ": " + error.message();
    }
    if (size != static_cast<std::uintmax_t>(entry.resSize)) {
        return "it has " + std::to_string(size) + " bytes, the list says " +
               std::to_string(entry.resSize);
    }
    std::string digest;
    try {
        digest = Extensions::GetFileMD5(file);
    } catch (const std::exception& failure) {
        return failure.what();
    }
    const bool same = std::equal(digest.begin(), digest.end(), entry.resMD5.begin(),
                                 entry.resMD5.end(), [](char a, char b) {
                                     return std::tolower(static_cast<unsigned char>(a)) ==
                                            std::tolower(static_cast<unsigned char>(b));
                                 });
    return same ? std::string() : "its digest is " + digest + ", the list says " + entry.resMD5;
}

}  // namespace Brix_Framework
