/*
 * Answers whether the network is reachable from three sources in order: the offline flag, a
 * replacement probe, then the Linux route table. ProbeLinux takes the default-route interfaces
 * from DefaultRouteInterfaces and accepts the first one that is up. The flag and the probe live in
 * one shared state that the setters change.
 */
#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace engine {
namespace {

struct State {
    bool offline = false;
    Network::Probe probe;
};

// A function-local static is built on first use, so callers running during static initialisation
// find it ready.
State& Shared() {
    static State state;
    return state;
}

// Whether the kernel lists `name` as up and not a loopback; nullopt when the list cannot be read.
std::optional<bool> KernelInterfaceUp(const std::string& name) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    bool up = false;
    // getifaddrs can list an interface several times, once per address, so the search goes on
    // until an entry qualifies.
    for (const ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
        up = a->ifa_name != nullptr && name == a->ifa_name && (a->ifa_flags & IFF_UP) != 0 &&
             (a->ifa_flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return up;
}

} // namespace

NetworkReachability Network::Reachability() {
    State& s = Shared();
    if (s.offline) {
        return NetworkReachability::NotReachable;
    }
    return s.probe ? s.probe() : ProbeLinux();
}

void Network::SetOffline(bool offline) {
    Shared().offline = offline;
}

bool Network::Offline() {
    return Shared().offline;
}

void Network::SetProbe(Probe probe) {
    Shared().probe = std::move(probe);
}

std::vector<std::string> Network::DefaultRouteInterfaces(std::string_view procNetRoute) {
    // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; addresses and flags in hex.
    constexpr unsigned long kRouteUp = 0x1; // RTF_UP
    std::vector<std::string> out;
    std::istringstream lines{std::string(procNetRoute)};
    std::string line;
    bool header = true;
    while (std::getline(lines, line)) {
        // Skips the first line whatever it holds, so text passed in without a header loses its
        // first route.
        if (std::exchange(header, false)) {
            continue;
        }
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) {
            continue;
        }
        unsigned long flagBits = 0;
        // std::stoul throws when the flags are not hexadecimal or do not fit; such a line is
        // skipped like a short one.
        try {
            flagBits = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        // Destination and mask must both be zero: a zero destination with a non-zero mask covers
        // only part of the address space. Flags of 0003 pass the up test, 0002 does not.
        if (destination == "00000000" && mask == "00000000" && (flagBits & kRouteUp) != 0 && iface != "lo") {
            out.push_back(iface);
        }
    }
    return out;
}

NetworkReachability Network::ProbeLinux(const std::string& routeTablePath,
                                        const std::function<bool(const std::string&)>& interfaceUp) {
    // An unreadable table gives Unknown, whereas a readable one without a default route ends in
    // NotReachable.
    std::ifstream file(routeTablePath);
    if (!file) {
        return NetworkReachability::Unknown;
    }
    std::stringstream text;
    text << file.rdbuf();
    for (const std::string& iface : DefaultRouteInterfaces(text.str())) {
        // A supplied query fully replaces the kernel's answer; an interface it reports as down
        // only moves the search to the next route.
        if (interfaceUp) {
            if (interfaceUp(iface)) {
                return NetworkReachability::ReachableViaLocalAreaNetwork;
            }
            continue;
        }
        const std::optional<bool> up = KernelInterfaceUp(iface);
        // Without the interface list no later route could be judged either, so the search ends
        // here.
        if (!up) {
            return NetworkReachability::Unknown;
        }
        if (*up) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

void Network::ResetForTests() {
    // Tests never depend on the host's network: reachable until a test sets a probe of its own.
    Shared() = State{};
    Shared().probe = [] { return NetworkReachability::ReachableViaLocalAreaNetwork; };
}

} // namespace engine
