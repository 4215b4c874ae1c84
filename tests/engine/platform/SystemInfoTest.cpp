#include "engine/platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SystemInfoParseTest, MemoryInMegabytes) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"MemTotal:       16318412 kB\nMemFree:  1 kB\n", 15935},
        {"MemFree:  1 kB\nMemTotal: 2048 kB", 2},
        {"MemFree:  1 kB\n", 0},
        {"", 0},
        {"MemTotal: garbage kB\n", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemInfo::ParseMemoryMb(c.text), c.expected) << c.text;
    }
}

TEST(SystemInfoParseTest, CpuInfoFieldTakesTheFirstMatchingKeyOnly) {
    const char* cpuinfo =
        "processor\t: 0\n"
        "model name\t: Example CPU @ 3.00GHz\n"
        "cpu MHz\t\t: 2999.998\n"
        "model\t\t: 158\n"
        "processor\t: 1\n"
        "model name\t: Second CPU\n";
    EXPECT_EQ(SystemInfo::ParseCpuInfoField(cpuinfo, "model name"), "Example CPU @ 3.00GHz");
    EXPECT_EQ(SystemInfo::ParseCpuInfoField(cpuinfo, "model"), "158");
    EXPECT_EQ(SystemInfo::ParseCpuInfoField(cpuinfo, "cpu MHz"), "2999.998");
    EXPECT_EQ(SystemInfo::ParseCpuInfoField(cpuinfo, "flags"), "");
}

TEST(SystemInfoParseTest, OsPrettyNameUnquoted) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Single'\n", "Single"},
        {"PRETTY_NAME=Bare\n", "Bare"},
        {"PRETTY_NAME=\"\n", "\""},
        {"NAME=x\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemInfo::ParseOsPrettyName(c.text), c.expected) << c.text;
    }
}

TEST(SystemInfoTest, MachineFactsArePresent) {
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    EXPECT_FALSE(SystemInfo::DeviceName().empty());
    EXPECT_EQ(SystemInfo::DeviceType(), "Desktop");
    EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
}

TEST(SystemInfoTest, GraphicsSayNoneUntilTheRendererSetsThem) {
    const GraphicsFacts& before = SystemInfo::Graphics();
    EXPECT_EQ(before.deviceName, "None");
    EXPECT_EQ(before.memorySizeMb, 0);
    EXPECT_FALSE(before.multiThreaded);

    SystemInfo::SetGraphics({.deviceName = "llvmpipe", .maxTextureSize = 8192});
    EXPECT_EQ(SystemInfo::Graphics().deviceName, "llvmpipe");
    EXPECT_EQ(SystemInfo::Graphics().maxTextureSize, 8192);
    SystemInfo::SetGraphics({});
}

}  // namespace
}  // namespace engine
