#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the device can reach the network.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork, // mobile data (never reported on a desktop)
    ReachableViaLocalAreaNetwork,   // wired or Wi-Fi
    Unknown,                        // the query failed (route table or interfaces unreadable)
};

// The network reachability query. On Linux the network is reachable (local area) when the
// kernel has an IPv4 default route (/proc/net/route) through an interface that is up and not a
// loopback; nothing is sent. When the route table or the interface list cannot be read the answer
// is Unknown, which IsReachable counts as reachable (callers decide whether to warn). The probe can be
// replaced for tests, and SetOffline (the runner's
// --offline) makes every query answer NotReachable. Main thread only.
class Network {
public:
    using Probe = std::function<NetworkReachability()>;

    static NetworkReachability Reachability();
    static bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }

    static void SetOffline(bool offline);
    static bool Offline();
    // Replaces the platform probe; an empty function restores it.
    static void SetProbe(Probe probe);

    // The interfaces that carry an IPv4 default route in the text of /proc/net/route, in
    // table order (routes that are not up are skipped). Malformed lines are ignored.
    static std::vector<std::string> DefaultRouteInterfaces(std::string_view procNetRoute);
    // The Linux probe over the given route table and interface state query; the defaults read
    // /proc/net/route and ask the kernel (getifaddrs).
    static NetworkReachability ProbeLinux(const std::string& routeTablePath = "/proc/net/route",
                                          const std::function<bool(const std::string&)>& interfaceUp = {});

    // Not offline, and a probe that answers reachable (the host's network is no test's business).
    static void ResetForTests();
};

} // namespace engine
