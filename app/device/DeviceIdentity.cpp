/*
 * Derives a repeatable identifier for the machine from its network hardware address. GetUUID reads
 * the address through macaddress, which formats it as text, and hands that text to stringFromMD5.
 * An empty optional from either step passes straight through to the caller, so no identifier is
 * made from a missing address.
 */
#include "app/device/DeviceIdentity.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>

#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace velmora {
namespace {

// NoInterface leaves the switch for the last return, which also covers a value outside the
// enumerators.
std::string_view FailureLine(platform::AddressFailure failure) {
    switch (failure) {
        case platform::AddressFailure::ListFailed:
            return "Error: sysctl, take 1";
        case platform::AddressFailure::OutOfMemory:
            return "Could not allocate memory. error!";
        case platform::AddressFailure::NoLinkAddress:
            return "Error: sysctl, take 2";
        case platform::AddressFailure::NoInterface:
            break;
    }
    return "Error: if_nametoindex error";
}

}  // namespace

std::optional<std::string> macaddress(AppContext& context) {
    const platform::HardwareAddressResult result = context.platform.device->ReadHardwareAddress();
    if (!result.address) {
        context.platform.log->Write(FailureLine(result.failure));
        return std::nullopt;
    }
    const platform::HardwareAddress& a = *result.address;
    // Six pairs and five colons make 17 characters, plus the terminating null.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    return std::string(text);
}

std::optional<std::string> stringFromMD5(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Sized for the largest digest the library knows; length then tells how many bytes were
    // written, 16 for MD5.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        return std::nullopt;
    }
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // Unsigned, so that a byte such as 0xF0 prints as "f0" without sign extension.
        const unsigned char byte = digest[i];
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

std::optional<std::string> GetUUID(AppContext& context) {
    const std::optional<std::string> address = macaddress(context);
    if (!address) {
        return std::nullopt;
    }
    return stringFromMD5(*address);
}

std::string RiconosciDispositivo(AppContext& context) {
    return context.platform.device->ModelName();
}

}  // namespace velmora
