#pragma once

#include <functional>

namespace velmora {

// The engine-side life of the application as the shell drives it: AppBegin, AppLoop and
// AppEnd of app/startup on one context. Main thread only.
struct AppObjectCalls {
    std::function<void()> AppBegin;
    std::function<void()> AppLoop;
    std::function<void()> AppEnd;
};

}  // namespace velmora
