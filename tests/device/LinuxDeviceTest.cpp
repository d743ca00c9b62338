/*
 * Checks the Linux side of the device: choosing a hardware address, the screen size for a screen
 * class, and the country taken from the locale. The choice and the locale are tested on made-up
 * tables, which makes the results independent of the machine. One further test reads the machine's
 * real interfaces from sysfs, works out the expected answer itself and compares it with what the
 * device reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device/linux/LinuxDevice.h"

namespace velmora::platform {
namespace {

LinkEntry Entry(std::string name, std::vector<std::uint8_t> address, bool loopback = false) {
    return {std::move(name), loopback, std::move(address)};
}

// Loopback has an address of the full six bytes, so its flag and not its length has to rule it
// out.
const std::vector<std::uint8_t> kLoop{0, 0, 0, 0, 0, 0};
// The first bytes of kA and kB differ, so one byte of the answer tells which interface was chosen.
const std::vector<std::uint8_t> kA{0xaa, 1, 2, 3, 4, 5};
const std::vector<std::uint8_t> kB{0xbb, 1, 2, 3, 4, 5};
// Four bytes, as for a tunnel, cannot be a six-byte hardware address.
const std::vector<std::uint8_t> kTunnel{10, 0, 0, 1};

TEST(LinuxDevice, NamedInterfaceElseFirstOtherByNameWithAHardwareAddress) {
    struct Case {
        std::vector<LinkEntry> entries;
        std::string wanted;
        std::optional<std::uint8_t> firstByte;  // of the answer; none for a failure
        // Compared only when firstByte is empty; the rows with an address leave it at its default.
        AddressFailure failure;
    };
    // The wanted name wins when it is present. Otherwise names decide and not the order of the
    // list: eth1 comes before wlan0 although it is listed later. sit0 sorts before wlan0 too but
    // is passed over for its short address. A wanted interface without a usable address is a
    // failure of its own, and eth0 does not step in for it.
    const std::vector<Case> cases{
        {{Entry("lo", kLoop, true), Entry("eth0", kA), Entry("en0", kB)}, "en0", 0xbb, {}},
        {{Entry("lo", kLoop, true), Entry("wlan0", kB), Entry("eth1", kA)}, "en0", 0xaa, {}},
        {{Entry("lo", kLoop, true), Entry("sit0", kTunnel), Entry("wlan0", kB)}, "en0", 0xbb, {}},
        {{Entry("en0", kTunnel), Entry("eth0", kA)}, "en0", {}, AddressFailure::NoLinkAddress},
        {{Entry("lo", kLoop, true), Entry("sit0", kTunnel)},
         "en0",
         {},
         AddressFailure::NoInterface},
        {{}, "en0", {}, AddressFailure::NoInterface},
    };
    for (const auto& c : cases) {
        const HardwareAddressResult result = ChooseHardwareAddress(c.entries, c.wanted);
        if (c.firstByte) {
            ASSERT_TRUE(result.address);
            EXPECT_EQ((*result.address)[0], *c.firstByte);
        } else {
            EXPECT_FALSE(result.address);
            EXPECT_EQ(result.failure, c.failure);
        }
    }
}

TEST(LinuxDevice, ScreenClassGivesThePortraitSizeInPoints) {
    const std::vector<std::pair<int, ScreenSize>> cases{
        {480, {320, 480}}, {568, {320, 568}}, {1024, {768, 1024}}};
    for (const auto& [screenClass, size] : cases) {
        // Only the last argument matters here; the interface name and the model are fillers.
        const ScreenSize screen = LinuxDevice("en0", "m", screenClass).MainScreenSize();
        EXPECT_EQ(screen.width, size.width) << screenClass;
        EXPECT_EQ(screen.height, size.height) << screenClass;
    }
}

// A file that cannot be read gives an empty line, which as an address then fails the length check.
std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Text(const HardwareAddress& a) {
    // Six pairs of digits and five colons make 17 characters, plus the terminating zero. Lower
    // case matches the way sysfs writes addresses.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    return text;
}

// The machine's own interfaces, as sysfs lists them, against what getifaddrs gave.
TEST(LinuxDevice, ReadsTheMachinesInterfaces) {
    std::vector<std::pair<std::string, std::string>> candidates;  // name, address
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
        // The kernel writes the flags in hexadecimal with a leading 0x, which base 16 accepts.
        const unsigned long flags = std::stoul(ReadLine(entry.path() / "flags"), nullptr, 16);
        const std::string address = ReadLine(entry.path() / "address");
        // 0x8 is the loopback flag, and 17 characters are the text of a six-byte address.
        if ((flags & 0x8) == 0 && address.size() == 17) {
            candidates.emplace_back(entry.path().filename(), address);
        }
    }
    // Pairs sort by name first, so the front is the interface that the fallback should choose.
    std::sort(candidates.begin(), candidates.end());

    const HardwareAddressResult fallback =
        LinuxDevice("no-such-interface", "m", 1024).ReadHardwareAddress();
    // A machine with nothing but loopback, such as a bare container, still checks the failure and
    // then stops, as the lines below need a candidate.
    if (candidates.empty()) {
        EXPECT_FALSE(fallback.address);
        EXPECT_EQ(fallback.failure, AddressFailure::NoInterface);
        return;
    }
    ASSERT_TRUE(fallback.address);
    EXPECT_EQ(Text(*fallback.address), candidates.front().second);

    // Taking the last candidate keeps the named lookup apart from the fallback whenever there are
    // two or more interfaces.
    const auto& [name, address] = candidates.back();
    const HardwareAddressResult named = LinuxDevice(name, "m", 1024).ReadHardwareAddress();
    ASSERT_TRUE(named.address);
    EXPECT_EQ(Text(*named.address), address);
}

TEST(LinuxDevice, LocaleCountryIsTheTerritoryOfTheMessagesLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::optional<std::string> country;
    };
    // LC_ALL goes before LC_MESSAGES and that before LANG, and an empty variable counts as unset.
    // The first one set decides alone: "C" in LC_ALL gives no country even with de_DE behind it.
    // Letters come back in upper case, a three-digit region such as 419 is accepted, and a single
    // letter is not.
    const Case cases[] = {
        {nullptr, nullptr, "it_IT.UTF-8", "IT"},
        {nullptr, "de_DE@euro", "it_IT.UTF-8", "DE"},
        {"", "", "pt_br", "BR"},
        {"fr_CA.UTF-8", "de_DE", "it_IT", "CA"},
        {"es_419.UTF-8", nullptr, nullptr, "419"},
        {"C", "de_DE", "it_IT", std::nullopt},
        {nullptr, nullptr, "POSIX", std::nullopt},
        {nullptr, nullptr, "C.UTF-8", std::nullopt},
        {nullptr, nullptr, "it", std::nullopt},
        {nullptr, nullptr, "xx_Y", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // Stands in for the environment, so the process's own variables play no part. A name other
        // than the first two is answered as LANG.
        const auto variable = [&c](const char* name) -> const char* {
            const std::string_view wanted = name;
            return wanted == "LC_ALL" ? c.lcAll : wanted == "LC_MESSAGES" ? c.lcMessages : c.lang;
        };
        EXPECT_EQ(CountryOfLocale(variable), c.country)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace velmora::platform
