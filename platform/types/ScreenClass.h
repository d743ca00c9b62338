#pragma once

namespace velmora::platform {

// The screen classes that pick every layout value: a long side of exactly 480 or exactly
// 568 points is a phone class, any other long side is the larger class.
enum class ScreenClass { Phone480, Phone568, Larger };

constexpr ScreenClass ScreenClassOf(int screenLong) {
    if (screenLong == 480) {
        return ScreenClass::Phone480;
    }
    if (screenLong == 568) {
        return ScreenClass::Phone568;
    }
    return ScreenClass::Larger;
}

// The value of the screen's class, out of one per class.
template <typename T>
constexpr T ByScreenClass(int screenLong, T phone480, T phone568, T larger) {
    switch (ScreenClassOf(screenLong)) {
        case ScreenClass::Phone480:
            return phone480;
        case ScreenClass::Phone568:
            return phone568;
        case ScreenClass::Larger:
            break;
    }
    return larger;
}

}  // namespace velmora::platform
