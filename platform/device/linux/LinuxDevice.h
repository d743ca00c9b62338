#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Device.h"

namespace velmora::platform {

// One link-level entry of the system's interface list.
struct LinkEntry {
    std::string name;
    bool loopback = false;
    std::vector<std::uint8_t> address;
};

// The interface named `wanted` when it is in the list, else the first non-loopback
// interface by name that has a 6-byte hardware address.
HardwareAddressResult ChooseHardwareAddress(std::vector<LinkEntry> entries,
                                            std::string_view wanted);

// The territory of the locale that messages are shown in, as the C library picks it: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, read by variable (the
// process's environment in use). "it_IT.UTF-8" and "it_IT@euro" give "IT"; "C", "POSIX",
// a bare language ("it") or nothing at all give none.
std::optional<std::string> CountryOfLocale(
    const std::function<const char*(const char* variable)>& variable);

// The machine's network interfaces (getifaddrs, AF_PACKET); the model name and the
// screen class come from the settings, the locale country from the environment.
class LinuxDevice final : public Device {
  public:
    LinuxDevice(std::string interfaceName, std::string model, int screenClass);

    HardwareAddressResult ReadHardwareAddress() override;
    std::string ModelName() override { return model_; }
    ScreenSize MainScreenSize() override { return screen_; }
    std::optional<std::string> LocaleCountry() override;

  private:
    std::string interfaceName_;
    std::string model_;
    ScreenSize screen_;
};

}  // namespace velmora::platform
