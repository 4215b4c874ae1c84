// Content paths from the flags, and reachability from the network interfaces.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Application.h"
#include "framework/core/AppConfig.h"

namespace {

using Brix_Framework::AppConfig;
using Interface = AppConfig::NetworkInterface;

TEST(AppConfigNetState, ALocalNetworkNeedsAnInterfaceThatIsUpNotLoopbackAndAddressed) {
    struct Case {
        std::vector<Interface> interfaces;
        int state;
    };
    const Case cases[] = {
        {{}, AppConfig::NET_STATE_DISNET},
        {{{.up = true, .loopback = true, .hasAddress = true}}, AppConfig::NET_STATE_DISNET},
        {{{.up = false, .loopback = false, .hasAddress = true}}, AppConfig::NET_STATE_DISNET},
        {{{.up = true, .loopback = false, .hasAddress = false}}, AppConfig::NET_STATE_DISNET},
        {{{.up = true, .loopback = true, .hasAddress = true},
          {.up = true, .loopback = false, .hasAddress = true}},
         AppConfig::NET_STATE_WIFI},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppConfig::NetStateOf(c.interfaces), c.state) << c.interfaces.size();
    }
}

TEST(AppConfigNetState, IsNetAgreesWithTheState) {
    EXPECT_EQ(AppConfig::IsNet(), AppConfig::GetNetState() != AppConfig::NET_STATE_DISNET);
}

TEST(AppConfigPaths, ContentRootFollowsTheEmulationFlag) {
    const auto scratch = std::filesystem::path(WRT_BINARY_DIR) / "test-scratch" / "AppConfigPaths";
    engine::Application::SetDataPath(scratch / "data");
    engine::Application::SetPersistentDataPath(scratch / "persistent");

    EXPECT_EQ(std::filesystem::path(AppConfig::ABPath()), scratch / "data");
    EXPECT_EQ(AppConfig::LuaFilePath(), (scratch / "data").string() + "/serverassets/luascripts/");
    AppConfig::IsEmulation = true;
    EXPECT_EQ(std::filesystem::path(AppConfig::ABPath()), scratch / "persistent" / "serverassets");
    EXPECT_EQ(AppConfig::LuaFilePath(),
              (scratch / "persistent").string() + "/serverassets/luascripts/");
    AppConfig::IsEmulation = false;

    engine::Application::SetDataPath({});
    engine::Application::SetPersistentDataPath({});
}

}  // namespace
