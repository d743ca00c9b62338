#pragma once

#include <ostream>

#include "core/ScreenState.h"

namespace velmora {

// A failed comparison of screens prints the word, found by GoogleTest beside the type.
inline void PrintTo(ScreenWord word, std::ostream* out) {
    *out << ScreenWordText(word);
}

}  // namespace velmora
