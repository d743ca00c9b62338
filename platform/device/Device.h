#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::platform {

// Why a hardware address could not be read, one reason per step of the lookup.
enum class AddressFailure {
    NoInterface,    // no interface of that name, and none to stand in for it
    ListFailed,     // the system's interface list could not be read
    OutOfMemory,    // no room for the interface list
    NoLinkAddress,  // the interface has no 6-byte link-level address
};

using HardwareAddress = std::array<std::uint8_t, 6>;

struct HardwareAddressResult {
    std::optional<HardwareAddress> address;
    AddressFailure failure = AddressFailure::NoInterface;  // meaningful without an address
};

// The main screen's size in points, in portrait orientation: the width is the short side.
struct ScreenSize {
    double width = 0;
    double height = 0;
};

// The device's identity as the system reports it. Main thread only.
class Device {
  public:
    virtual ~Device() = default;
    virtual HardwareAddressResult ReadHardwareAddress() = 0;
    virtual std::string ModelName() = 0;
    virtual ScreenSize MainScreenSize() = 0;
    // The territory of the user's locale in upper case ("IT" for it_IT.UTF-8); none when
    // the locale names none.
    virtual std::optional<std::string> LocaleCountry() = 0;
};

// Answers what it was given; for tests and for runs that must not look at the machine.
class FixedDevice final : public Device {
  public:
    FixedDevice(HardwareAddressResult address, std::string model, ScreenSize screen,
                std::optional<std::string> localeCountry = std::nullopt)
        : address_(address),
          model_(std::move(model)),
          screen_(screen),
          localeCountry_(std::move(localeCountry)) {}

    HardwareAddressResult ReadHardwareAddress() override { return address_; }
    std::string ModelName() override { return model_; }
    ScreenSize MainScreenSize() override { return screen_; }
    std::optional<std::string> LocaleCountry() override { return localeCountry_; }

  private:
    HardwareAddressResult address_;
    std::string model_;
    ScreenSize screen_;
    std::optional<std::string> localeCountry_;
};

}  // namespace velmora::platform
