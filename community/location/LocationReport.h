#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "platform/location/Location.h"

namespace velmora {

// The device's own position, sent to the server once per run. Main thread only.
class LocationReport {
  public:
    using Send = std::function<void(const std::string& command)>;

    // send: FaiRichiestaAsync, blocking on the main thread.
    LocationReport(AppContext& context, std::shared_ptr<platform::LocationService> service,
                   Send send);
    ~LocationReport();
    LocationReport(const LocationReport&) = delete;
    LocationReport& operator=(const LocationReport&) = delete;

    // Starts the location service at kilometre accuracy; its reports come to
    // locationManagerDidUpdateLocations.
    void Locazione();
    // Stops the updates; the first report of the run sends "AggiornaCoord" with the last
    // position of the list (latitude first), every later one nothing.
    void locationManagerDidUpdateLocations(const std::vector<platform::Coordinate>& locations);

    bool LocationSent() const { return locationSent_; }

  private:
    AppContext& context_;
    const std::shared_ptr<platform::LocationService> LocationManager;
    const Send send_;
    bool locationSent_ = false;
};

}  // namespace velmora
