/*
 * Answers questions about the machine from three sources: the system's interface list for the
 * hardware address, the constructor's settings for the model name and screen size, and environment
 * variables for the country. Choosing an address and parsing a locale are free functions that work
 * only on their arguments; the LinuxDevice methods gather the real input and pass it on.
 */
#include "platform/device/linux/LinuxDevice.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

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
    // A name match settles the result even when that entry has no 6-byte address; the fallback
    // below is then not tried.
    for (const auto& entry : entries) {
        if (entry.name == wanted) {
            return AddressOf(entry);
        }
    }
    // Sorting makes the fallback independent of the order in which the system lists interfaces: of
    // "wlan0" and "eth0", eth0 is taken.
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
        // The list has an entry for each address, so one interface can appear several times, and
        // ifa_addr may be null. Only AF_PACKET entries carry a link-level address.
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        // The reported length can be greater than the sll_addr array, so the copy is bounded by
        // the array's size.
        const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        entries.push_back({it->ifa_name,
                           (it->ifa_flags & IFF_LOOPBACK) != 0,
                           {link->sll_addr, link->sll_addr + length}});
    }
    // The entries hold their own copies of names and bytes, so the list can be released before the
    // choice is made.
    freeifaddrs(list);
    return ChooseHardwareAddress(std::move(entries), interfaceName_);
}

std::optional<std::string> CountryOfLocale(
    const std::function<const char*(const char* variable)>& variable) {
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The cut above has turned "it_IT.UTF-8" into "it_IT"; a locale with neither mark stays whole.
    const auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view territory = locale.substr(underscore + 1);
    // Accepts two or three letters or digits, so both "IT" and a numeric region such as "419"
    // pass.
    if (territory.size() < 2 || territory.size() > 3 ||
        !std::all_of(territory.begin(), territory.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; })) {
        return std::nullopt;
    }
    std::string country(territory);
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return country;
}

std::optional<std::string> LinuxDevice::LocaleCountry() {
    return CountryOfLocale([](const char* name) { return std::getenv(name); });
}

}  // namespace velmora::platform
