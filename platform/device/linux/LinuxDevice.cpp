#include "platform/device/linux/LinuxDevice.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "platform/types/ScreenGeometry.h"

namespace velmora::platform {
namespace {

HardwareAddressResult Failed(AddressFailure failure) {
    return {std::nullopt, failure};
}

HardwareAddressResult AddressOf(const LinkEntry& entry) {
    if (entry.address.size() != 6) {
        return Failed(AddressFailure::NoLinkAddress);
    }
    HardwareAddress address{};
    std::copy(entry.address.begin(), entry.address.end(), address.begin());
    return {address, AddressFailure::NoInterface};
}

ScreenSize PortraitSize(const ScreenGeometry& geometry) {
    return {static_cast<double>(geometry.shortSide), static_cast<double>(geometry.longSide)};
}

}  // namespace

HardwareAddressResult ChooseHardwareAddress(std::vector<LinkEntry> entries,
                                            std::string_view wanted) {
    for (const auto& entry : entries) {
        if (entry.name == wanted) {
            return AddressOf(entry);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const LinkEntry& a, const LinkEntry& b) { return a.name < b.name; });
    for (const auto& entry : entries) {
        if (!entry.loopback && entry.address.size() == 6) {
            return AddressOf(entry);
        }
    }
    return Failed(AddressFailure::NoInterface);
}

LinuxDevice::LinuxDevice(std::string interfaceName, std::string model, int screenClass)
    : interfaceName_(std::move(interfaceName)),
      model_(std::move(model)),
      screen_(PortraitSize(GeometryForScreenClass(screenClass))) {}

HardwareAddressResult LinuxDevice::ReadHardwareAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return Failed(errno == ENOMEM ? AddressFailure::OutOfMemory : AddressFailure::ListFailed);
    }
    std::vector<LinkEntry> entries;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        entries.push_back({it->ifa_name,
                           (it->ifa_flags & IFF_LOOPBACK) != 0,
                           {link->sll_addr, link->sll_addr + length}});
    }
    freeifaddrs(list);
    return ChooseHardwareAddress(std::move(entries), interfaceName_);
}

}  // namespace velmora::platform
