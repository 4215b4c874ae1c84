#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the renderer reports about the graphics device once it has one.
struct GraphicsFacts {
    std::string deviceName = "None";
    std::string deviceType = "None";
    std::string deviceVendor = "None";
    int deviceVendorId = 0;
    // The device's PCI id; 0 when the system does not say (a software renderer).
    int deviceId = 0;
    std::string deviceVersion = "None";
    int memorySizeMb = 0;
    bool multiThreaded = false;
    int supportedRenderTargetCount = 0;
    int maxTextureSize = 0;
};

// Facts about this machine, read from the system when asked for.
class SystemInfo {
public:
    static std::string DeviceModel();
    static std::string DeviceName();
    static std::string DeviceType() { return "Desktop"; }
    static std::string OperatingSystem();
    static std::string DeviceUniqueIdentifier();
    static int SystemMemorySize();
    static std::string ProcessorType();
    static int ProcessorCount();
    static int ProcessorFrequency();

    // Until the renderer calls SetGraphics, the facts say plainly that there is no device.
    static const GraphicsFacts& Graphics();
    static void SetGraphics(const GraphicsFacts& facts);
    // The PCI device id of the first graphics card the kernel lists, 0 when there is none.
    static int GraphicsCardDeviceId();

    // Parsers of the system's text files, kept apart so they can be checked on any machine.
    // MemTotal of /proc/meminfo in megabytes, 0 when missing.
    static int ParseMemoryMb(std::string_view meminfo);
    // The value of the first "key : value" line of /proc/cpuinfo, empty when missing.
    static std::string ParseCpuInfoField(std::string_view cpuinfo, std::string_view key);
    // A hexadecimal id as sysfs writes it ("0x1a2b"), 0 when it is not one.
    static int ParseHexId(std::string_view text);
    // PRETTY_NAME of /etc/os-release, unquoted, empty when missing.
    static std::string ParseOsPrettyName(std::string_view osRelease);
};

}  // namespace engine
