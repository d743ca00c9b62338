#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velmora::platform {

// The platform's date formatter: when, in the device's time zone and calendar, written
// by a fixed pattern whose fields are "dd" (day), "MM" (month), "yyyy" (year), "HH"
// (hour, 00 to 23), "mm" (minute) and "ss" (second), each with leading zeros; every other
// character stands for itself. Any thread.
std::string FormatLocalDate(std::chrono::system_clock::time_point when, std::string_view pattern);

}  // namespace velmora::platform
