/*
 * Compares whole names, case included, so "iphone" counts as a tablet.
 */
#include "core/DeviceClass.h"

namespace velmora {

bool IsPhoneModel(std::string_view model) {
    return model == "iPhone" || model == "iPod touch" || model == "iPhone Simulator";
}

}  // namespace velmora
