#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::platform {

class RunLoop;

// A position in degrees, north and east positive.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

// The system's location service. Main thread only; reports arrive on the main thread, in
// a later turn of its run loop, never from inside StartUpdatingLocation.
class LocationService {
  public:
    using Reports = std::function<void(const std::vector<Coordinate>& locations)>;

    virtual ~LocationService() = default;
    // Starts updates good to about accuracyMetres; every new position goes to reports.
    // A service that cannot be reached or refuses reports nothing (and logs why).
    virtual void StartUpdatingLocation(double accuracyMetres, Reports reports) = 0;
    // No report arrives after this, not even one already on its way.
    virtual void StopUpdatingLocation() = 0;
};

// Hands position to reports on the main thread's run loop, unless they have been stopped
// or replaced by then. Any thread.
void PostLocation(RunLoop& runLoop, std::weak_ptr<LocationService::Reports> reports,
                  Coordinate position);

// No service at all, or one the user refused: nothing is ever reported.
class NoLocation final : public LocationService {
  public:
    void StartUpdatingLocation(double, Reports) override {}
    void StopUpdatingLocation() override {}
};

// One position, reported once after every start.
class FixedLocation final : public LocationService {
  public:
    FixedLocation(Coordinate position, std::shared_ptr<RunLoop> runLoop);
    ~FixedLocation() override;

    void StartUpdatingLocation(double accuracyMetres, Reports reports) override;
    void StopUpdatingLocation() override;

  private:
    const Coordinate position_;
    const std::shared_ptr<RunLoop> runLoop_;
    // Replaced at every start and stop, so reports already posted find theirs expired.
    std::shared_ptr<Reports> current_;
};

// "LAT,LON" in decimal degrees, latitude -90..90 and longitude -180..180; none otherwise.
std::optional<Coordinate> ParsePosition(std::string_view text);

}  // namespace velmora::platform
