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
};

// Answers what it was given; for tests and for runs that must not look at the machine.
class FixedDevice final : public Device {
  public:
    FixedDevice(HardwareAddressResult address, std::string model, ScreenSize screen)
        : address_(address), model_(std::move(model)), screen_(screen) {}

    HardwareAddressResult ReadHardwareAddress() override { return address_; }
    std::string ModelName() override { return model_; }
    ScreenSize MainScreenSize() override { return screen_; }

  private:
    HardwareAddressResult address_;
    std::string model_;
    ScreenSize screen_;
};

}  // namespace velmora::platform
