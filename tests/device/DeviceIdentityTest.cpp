/*
 * Checks how a device is identified: by a digest of its hardware address, and by its model name. A
 * fixed device hands the code a chosen address or failure and a chosen model, and a captured log
 * shows which diagnostics were written. The digest and the phone test are also called directly
 * with plain text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/device/DeviceIdentity.h"
#include "core/DeviceClass.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "tests/support/TestServices.h"

namespace velmora {
namespace {

using platform::AddressFailure;
using platform::HardwareAddressResult;

// Bundles what one case needs. The members are initialised in the order of their declaration: the
// log goes into the services and the platform services go into the context, so that order must
// stay.
struct DeviceContext {
    explicit DeviceContext(HardwareAddressResult address, std::string model = "Linux Desktop")
        : log(std::make_shared<platform::CapturedLog>()),
          services({.log = log,
                    .device = std::make_shared<platform::FixedDevice>(address, std::move(model),
                                                                      platform::ScreenSize{})}),
          context(Settings{}, services.platform) {}
    std::shared_ptr<platform::CapturedLog> log;
    testing::TestServices services;
    AppContext context;
};

// The failure here is only a filler, since the address is present.
const HardwareAddressResult kAddress{platform::HardwareAddress{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e},
                                     AddressFailure::NoInterface};

TEST(DeviceIdentity, IdentifierIsTheDigestOfTheUpperCaseAddressText) {
    DeviceContext device(kAddress);
    EXPECT_EQ(macaddress(device.context), "00:1A:2B:3C:4D:5E");
    const std::optional<std::string> uuid = GetUUID(device.context);
    // MD5 of "00:1A:2B:3C:4D:5E"; the lower-case text would give e73549ab...
    EXPECT_EQ(uuid, "64ef59ed159b1cfd56057da3b82a7677");
    EXPECT_TRUE(device.log->Lines().empty());
}

TEST(DeviceIdentity, DigestIsThirtyTwoLowerCaseHexDigits) {
    // Empty text gives no digest at all, although MD5 itself is defined for empty input.
    EXPECT_EQ(stringFromMD5(""), std::nullopt);
    EXPECT_EQ(stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The digest is taken over the UTF-8 bytes of the text, here four bytes for three letters.
    EXPECT_EQ(stringFromMD5("Zo\xc3\xab"), "fb44af73417cf03c023d098e7f07c114");
    const std::string digest = *stringFromMD5("FF:FF:FF:FF:FF:FF");
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(DeviceIdentity, UnreadableAddressGivesNoIdentifierAndOneDiagnostic) {
    const std::vector<std::pair<AddressFailure, std::string>> cases{
        {AddressFailure::NoInterface, "Error: if_nametoindex error"},
        {AddressFailure::ListFailed, "Error: sysctl, take 1"},
        {AddressFailure::OutOfMemory, "Could not allocate memory. error!"},
        {AddressFailure::NoLinkAddress, "Error: sysctl, take 2"},
    };
    for (const auto& [failure, line] : cases) {
        // A new context for each failure gives a new log, so the comparison below also proves that
        // there is exactly one line.
        DeviceContext device({std::nullopt, failure});
        EXPECT_EQ(GetUUID(device.context), std::nullopt) << line;
        EXPECT_EQ(device.log->Lines(), std::vector<std::string>{line});
    }
}

TEST(DeviceIdentity, OnlyTheThreeExactPhoneNamesArePhones) {
    // The match is on the whole name: a lower-case letter or a trailing space is enough to make it
    // fail.
    const std::vector<std::pair<std::string, bool>> cases{
        {"iPhone", true},   {"iPod touch", true}, {"iPhone Simulator", true}, {"iphone", false},
        {"iPhone ", false}, {"iPad", false},      {"Linux Desktop", false},   {"", false},
    };
    for (const auto& [model, phone] : cases) {
        EXPECT_EQ(IsPhoneModel(model), phone) << '"' << model << '"';
    }
}

TEST(DeviceIdentity, DeviceIsRecognisedByTheReportedModelName) {
    DeviceContext device(kAddress, "iPod touch");
    EXPECT_EQ(RiconosciDispositivo(device.context), "iPod touch");
}

}  // namespace
}  // namespace velmora
