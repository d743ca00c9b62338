/*
 * Builds the context by moving the settings and services into it, then ends the process at the
 * first service pointer found null.
 */
#include "core/AppContext.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace velmora {
namespace {

void RequireEveryService(const Platform& platform) {
    // A pointer added to Platform needs its own row here, or a null one passes unnoticed.
    const std::pair<const char*, bool> services[] = {
        {"log", platform.log != nullptr},
        {"run loop", platform.runLoop != nullptr},
        {"device", platform.device != nullptr},
        {"engine", platform.engine != nullptr},
        {"HTTP client", platform.http != nullptr},
        {"media system", platform.media != nullptr},
        {"opener", platform.opener != nullptr},
        {"location service", platform.location != nullptr},
        {"social client", platform.social != nullptr},
    };
    for (const auto& [name, present] : services) {
        if (!present) {
            // Standard error needs no service, so the message appears even when the missing one is
            // the log.
            std::fprintf(stderr, "velmora: a context was built without its %s\n", name);
            std::abort();
        }
    }
}

}  // namespace

AppContext::AppContext(Settings settings, Platform platform)
    : settings(std::move(settings)), platform(std::move(platform)) {
    // The parameter of the same name has been moved from, so the check must read the member.
    RequireEveryService(this->platform);
}

}  // namespace velmora
