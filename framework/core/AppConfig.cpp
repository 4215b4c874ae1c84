#include "framework/core/AppConfig.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/Application.h"

namespace Brix_Framework {

namespace {

std::vector<AppConfig::NetworkInterface> SystemInterfaces() {
    std::vector<AppConfig::NetworkInterface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return interfaces;
    }
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        interfaces.push_back({(entry->ifa_flags & IFF_UP) != 0,
                              (entry->ifa_flags & IFF_LOOPBACK) != 0,
                              family == AF_INET || family == AF_INET6});
    }
    freeifaddrs(list);
    return interfaces;
}

}  // namespace

std::string AppConfig::ABPath() {
    if (IsEmulation) {
        return (std::filesystem::path(engine::Application::PersistentDataPath()) / "serverassets")
            .string();
    }
    return engine::Application::StreamingAssetsPath();
}

std::string AppConfig::LuaFilePath() {
    if (IsSimulate && engine::Application::IsEditor()) {
        return engine::Application::DataPath() + "/Scripts/LuaScripts/";
    }
    const std::string root = IsEmulation ? engine::Application::PersistentDataPath()
                                         : engine::Application::StreamingAssetsPath();
    return root + "/serverassets/luascripts/";
}

int AppConfig::NetStateOf(const std::vector<NetworkInterface>& interfaces) {
    const bool local =
        std::any_of(interfaces.begin(), interfaces.end(),
                    [](const NetworkInterface& i) { return i.up && !i.loopback && i.hasAddress; });
    return local ? NET_STATE_WIFI : NET_STATE_DISNET;
}

int AppConfig::GetNetState() {
    return NetStateOf(SystemInterfaces());
}

bool AppConfig::IsNet() {
    const int state = GetNetState();
    return state == NET_STATE_MOBILE || state == NET_STATE_WIFI;
}

}  // namespace Brix_Framework
