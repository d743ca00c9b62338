/*
 * Asks the location service for updates and turns the first report into one command for the
 * server. Locazione starts the updates, and each report that arrives stops them again, even when
 * nothing is left to send.
 */
#include "community/location/LocationReport.h"

#include "server/protocol/Commands.h"

namespace velmora {
namespace {

constexpr double kKilometreAccuracy = 1000;

}  // namespace

LocationReport::LocationReport(AppContext& context,
                               std::shared_ptr<platform::LocationService> service, Send send)
    : context_(context), LocationManager(std::move(service)), send_(std::move(send)) {}

LocationReport::~LocationReport() {
    // The callback given to the service holds a bare this, so the updates must end before the
    // object does.
    LocationManager->StopUpdatingLocation();
}

void LocationReport::Locazione() {
    LocationManager->StartUpdatingLocation(
        kKilometreAccuracy, [this](const std::vector<platform::Coordinate>& locations) {
            locationManagerDidUpdateLocations(locations);
        });
}

void LocationReport::locationManagerDidUpdateLocations(
    const std::vector<platform::Coordinate>& locations) {
    LocationManager->StopUpdatingLocation();
    if (locationSent_) {
        return;
    }
    const platform::Coordinate last = locations.empty() ? platform::Coordinate{} : locations.back();
    // The server gets what a single-precision position holds, written with six decimals.
    const auto latitude = static_cast<float>(last.latitude);
    const auto longitude = static_cast<float>(last.longitude);
    send_(protocol::AggiornaCoordCommand(latitude, longitude, context_.DeviceInfo.uuid));
    // Set only after send_ returns, so if it throws, a later report can still send.
    locationSent_ = true;
}

}  // namespace velmora
