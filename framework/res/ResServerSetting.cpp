#include "framework/res/ResServerSetting.h"

#include <cctype>
#include <cstdio>

#include "engine/platform/SettingsStore.h"
#include "framework/core/AppConfig.h"
#include "framework/res/ResFileList.h"

namespace Brix_Framework {

namespace {

bool IsPlainUrlCharacter(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/' ||
           c == '(' || c == ')';
}

std::string Escaped(std::string_view path) {
    std::string escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainUrlCharacter(byte)) {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

}  // namespace

std::string ResServerSetting::Url() {
    return engine::SettingsStore::Default().GetString(kKey);
}

void ResServerSetting::SetUrl(std::string_view url) {
    if (url.empty()) {
        engine::SettingsStore::Default().DeleteKey(kKey);
    } else {
        engine::SettingsStore::Default().SetString(kKey, url);
    }
}

void ResServerSetting::ApplyMode() {
    const bool downloaded = !Url().empty();
    AppConfig::IsEmulation = downloaded;
    AppConfig::IsSimulate = !downloaded;
}

std::string ResServerSetting::ContentFolder(std::string_view url) {
    std::string folder(url);
    if (folder.ends_with("/" + std::string(ResFileList::kFileName))) {
        folder.resize(folder.size() - ResFileList::kFileName.size());
    }
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    return folder;
}

std::string ResServerSetting::FileListUrl(std::string_view url) {
    return ContentFolder(url) + std::string(ResFileList::kFileName);
}

std::string ResServerSetting::EntryUrl(std::string_view url, std::string_view resName) {
    return ContentFolder(url) + Escaped(resName);
}

}  // namespace Brix_Framework
