#pragma once

#include <string_view>

namespace velmora {

// The box's screen, one of eight words. Written and read on the main thread only.
enum class ScreenWord {
    EULA,
    NOEULA,
    PreparaSfondo,
    Idle,
    fine_rec,
    Spento,
    ImmettiPassword,
    RichiestaPassword,
};

constexpr std::string_view ScreenWordText(ScreenWord word) {
    switch (word) {
        case ScreenWord::EULA:
            return "EULA";
        case ScreenWord::NOEULA:
            return "NOEULA";
        case ScreenWord::PreparaSfondo:
            return "PreparaSfondo";
        case ScreenWord::Idle:
            return "Idle";
        case ScreenWord::fine_rec:
            return "fine_rec";
        case ScreenWord::Spento:
            return "Spento";
        case ScreenWord::ImmettiPassword:
            return "ImmettiPassword";
        case ScreenWord::RichiestaPassword:
            break;
    }
    return "RichiestaPassword";
}

}  // namespace velmora
