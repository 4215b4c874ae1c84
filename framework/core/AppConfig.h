#pragma once

#include <string>
#include <vector>

namespace Brix_Framework {

// Build flags and constants, and the content and network facts derived from them.
class AppConfig {
public:
    // Editor development mode. There is no editor in this build, so content is always read from
    // the packed archives; the flag only matters together with engine::Application::IsEditor().
    static inline bool IsSimulate = true;
    // Content root in the persistent writable data folder instead of the packaged one.
    static inline bool IsEmulation = false;
    static inline const std::string ResPath = "Assets/AssetBundles";
    static inline bool isLua = false;
    static inline bool isHaveAds = true;
    static inline bool isVibrate = true;
    static inline bool isGravityInduction = true;

    static constexpr int NET_STATE_DISNET = -1;
    static constexpr int NET_STATE_MOBILE = 1;
    static constexpr int NET_STATE_WIFI = 2;

    // The content root: <persistent data>/serverassets with IsEmulation, else the packaged data
    // folder itself (it holds assetbundle/ and files.txt as the packer writes them).
    static std::string ABPath();
    static std::string LuaFilePath();
    static bool IsNet();
    static int GetNetState();

    // One network interface as the system reports it.
    struct NetworkInterface {
        bool up = false;
        bool loopback = false;
        bool hasAddress = false;  // an IPv4 or IPv6 address
    };
    // A desktop has no mobile data: a non-loopback interface that is up with an address counts
    // as a local network.
    static int NetStateOf(const std::vector<NetworkInterface>& interfaces);
};

}  // namespace Brix_Framework
