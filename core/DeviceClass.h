#pragma once

#include <string_view>

namespace velmora {

// Phone sizes for exactly "iPhone", "iPod touch" and "iPhone Simulator"; any other
// model name is a tablet. Pure, safe on any thread.
bool IsPhoneModel(std::string_view model);

}  // namespace velmora
