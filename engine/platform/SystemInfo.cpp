#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string FirstLineOf(const char* path) {
    const std::string text = ReadFile(path);
    return std::string(Trim(std::string_view(text).substr(0, text.find('\n'))));
}

// Calls `visit(line)` for each line until it returns false.
template <class F>
void ForEachLine(std::string_view text, F&& visit) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (!visit(text.substr(0, end))) {
            return;
        }
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

double ParseNumber(std::string_view text) {
    text = Trim(text);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

GraphicsFacts& GraphicsState() {
    static GraphicsFacts facts;
    return facts;
}

}  // namespace

int SystemInfo::ParseMemoryMb(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemTotal:";
    int megabytes = 0;
    ForEachLine(meminfo, [&](std::string_view line) {
        if (!line.starts_with(kKey)) {
            return true;
        }
        const double kilobytes =
            ParseNumber(line.substr(kKey.size(), line.find("kB") - kKey.size()));
        megabytes = static_cast<int>(kilobytes / 1024.0);
        return false;
    });
    return megabytes;
}

std::string SystemInfo::ParseCpuInfoField(std::string_view cpuinfo, std::string_view key) {
    std::string value;
    ForEachLine(cpuinfo, [&](std::string_view line) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) {
            return true;
        }
        value = std::string(Trim(line.substr(colon + 1)));
        return false;
    });
    return value;
}

std::string SystemInfo::ParseOsPrettyName(std::string_view osRelease) {
    constexpr std::string_view kKey = "PRETTY_NAME=";
    std::string value;
    ForEachLine(osRelease, [&](std::string_view line) {
        if (!line.starts_with(kKey)) {
            return true;
        }
        std::string_view raw = Trim(line.substr(kKey.size()));
        if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') &&
            raw.back() == raw.front()) {
            raw = raw.substr(1, raw.size() - 2);
        }
        value = std::string(raw);
        return false;
    });
    return value;
}

std::string SystemInfo::DeviceModel() {
    const std::string model = FirstLineOf("/sys/devices/virtual/dmi/id/product_name");
    return model.empty() ? "PC" : model;
}

std::string SystemInfo::DeviceName() {
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
}

std::string SystemInfo::OperatingSystem() {
    utsname uts{};
    std::string kernel = uname(&uts) == 0 ? std::string(uts.sysname) + " " + uts.release : "Linux";
    const std::string distribution = ParseOsPrettyName(ReadFile("/etc/os-release"));
    return distribution.empty() ? kernel : kernel + " / " + distribution;
}

std::string SystemInfo::DeviceUniqueIdentifier() {
    const std::string id = FirstLineOf("/etc/machine-id");
    return id.empty() ? "n/a" : id;
}

int SystemInfo::SystemMemorySize() {
    return ParseMemoryMb(ReadFile("/proc/meminfo"));
}

std::string SystemInfo::ProcessorType() {
    const std::string model = ParseCpuInfoField(ReadFile("/proc/cpuinfo"), "model name");
    return model.empty() ? "Unknown" : model;
}

int SystemInfo::ProcessorCount() {
    const unsigned threads = std::thread::hardware_concurrency();
    if (threads > 0) {
        return static_cast<int>(threads);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int SystemInfo::ProcessorFrequency() {
    const std::string mhz = ParseCpuInfoField(ReadFile("/proc/cpuinfo"), "cpu MHz");
    if (!mhz.empty()) {
        return static_cast<int>(std::lround(ParseNumber(mhz)));
    }
    // Some machines (ARM boards) leave the frequency out of cpuinfo; cpufreq has it in kHz.
    const std::string khz = FirstLineOf("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    return static_cast<int>(std::lround(ParseNumber(khz) / 1000.0));
}

int SystemInfo::ParseHexId(std::string_view text) {
    text = Trim(text);
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

int SystemInfo::GraphicsCardDeviceId() {
    return ParseHexId(FirstLineOf("/sys/class/drm/card0/device/device"));
}

const GraphicsFacts& SystemInfo::Graphics() {
    return GraphicsState();
}
void SystemInfo::SetGraphics(const GraphicsFacts& facts) {
    GraphicsState() = facts;
}

}  // namespace engine
