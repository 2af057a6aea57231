/*
 * Checks how the engine decides whether a network is present, from the text of a Linux route table
 * up to the answer callers see. Table parsing is tested on strings, the probe on a temporary file
 * plus a callback that says which interfaces are up, and the offline switch on a stubbed probe.
 * Probe and switch are set through static calls, so the last test resets them.
 */
#include "engine/platform/Network.h"

#include "support/SceneTest.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using engine::Network;
using engine::NetworkReachability;

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A default route is one whose destination and mask are both zero. wg0 counts although its gateway
// is zero too, while wlan0 is dropped because its flags 0002 lack the low bit that 0001 and 0003
// carry.
TEST(Network, FindsTheInterfacesOfTheDefaultRoute) {
    const struct {
        std::string table;
        std::vector<std::string> expected;
    } cases[] = {
        {std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         {"eth0"}},
        // Only a local subnet: no default route.
        {std::string(kHeader) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", {}},
        // A default route that is not up, one through the loopback, a malformed line.
        {std::string(kHeader) + "wlan0\t00000000\t0102A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"
                                "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
                                "garbage\n"
                                "wlan1\t00000000\t0102A8C0\tzz\t0\t0\t600\t00000000\t0\t0\t0\n"
                                "wg0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n",
         {"wg0"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Network::DefaultRouteInterfaces(c.table), c.expected) << c.table;
    }
}

TEST(Network, ReachableOnlyThroughAnInterfaceThatIsUp) {
    testing_support::TempDir dir;
    const auto table = dir.Path() / "route";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the probe reads it.
    std::ofstream(table) << kHeader << "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    EXPECT_EQ(Network::ProbeLinux(table.string(), [](const std::string& i) { return i == "eth0"; }),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    // The table still holds a default route here, so only the callback's answer turns the result.
    EXPECT_EQ(Network::ProbeLinux(table.string(), [](const std::string&) { return false; }),
              NetworkReachability::NotReachable);
    // An unreadable route table is a failed query, not a missing network.
    EXPECT_EQ(Network::ProbeLinux((dir.Path() / "missing").string(), [](const std::string&) { return true; }),
              NetworkReachability::Unknown);
}

TEST(Network, OfflineOverridesTheProbe) {
    Network::SetProbe([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
    EXPECT_TRUE(Network::IsReachable());
    Network::SetOffline(true);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    // The checks above don't abort on failure, so this reset is still reached and the offline flag
    // can't leak into later tests.
    Network::ResetForTests();
    EXPECT_FALSE(Network::Offline());
}

} // namespace
