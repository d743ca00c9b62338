/*
 * Delivers positions through the run loop and parses them from text. The service holds the only
 * lasting reference to the callback, and posted work holds a weak one, so dropping or replacing
 * current_ silences reports already queued.
 */
#include "platform/location/Location.h"

#include <charconv>

#include "platform/runloop/RunLoop.h"

namespace velmora::platform {
namespace {

// The whole text must be one number: a leading space, a plus sign or trailing characters give
// none. The negated comparisons also refuse "nan", which from_chars accepts and which compares
// false with everything.
std::optional<double> Degrees(std::string_view text, double limit) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= -limit) ||
        !(value <= limit)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

void PostLocation(RunLoop& runLoop, std::weak_ptr<LocationService::Reports> reports,
                  Coordinate position) {
    runLoop.Post([reports = std::move(reports), position] {
        // The lock keeps the callback alive through its own call, even if it stops the service
        // from inside.
        if (const auto current = reports.lock()) {
            (*current)({position});
        }
    });
}

FixedLocation::FixedLocation(Coordinate position, std::shared_ptr<RunLoop> runLoop)
    : position_(position), runLoop_(std::move(runLoop)) {}

FixedLocation::~FixedLocation() = default;

void FixedLocation::StartUpdatingLocation(double, Reports reports) {
    current_ = std::make_shared<Reports>(std::move(reports));
    PostLocation(*runLoop_, current_, position_);
}

void FixedLocation::StopUpdatingLocation() {
    current_.reset();
}

std::optional<Coordinate> ParsePosition(std::string_view text) {
    // Splits at the first comma, so "1,2,3" leaves "2,3" as the longitude and is refused.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto latitude = Degrees(text.substr(0, comma), 90);
    const auto longitude = Degrees(text.substr(comma + 1), 180);
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return Coordinate{*latitude, *longitude};
}

}  // namespace velmora::platform
