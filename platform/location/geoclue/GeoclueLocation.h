#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/location/Location.h"

namespace velmora::platform {

class Log;
class RunLoop;

// The desktop's location service, GeoClue2 on the system bus, through its client
// library. The library runs on a thread of its own with its own GLib main context; each
// position is handed to the main thread's run loop. Main thread only.
class GeoclueLocation final : public LocationService {
  public:
    // desktopId: the name the service shows the user when it asks for permission.
    GeoclueLocation(std::string desktopId, std::shared_ptr<RunLoop> runLoop,
                    std::shared_ptr<Log> log);
    // Stops the updates and ends the library's thread.
    ~GeoclueLocation() override;
    GeoclueLocation(const GeoclueLocation&) = delete;
    GeoclueLocation& operator=(const GeoclueLocation&) = delete;

    void StartUpdatingLocation(double accuracyMetres, Reports reports) override;
    void StopUpdatingLocation() override;

    struct Session;

  private:
    std::shared_ptr<Session> session_;
    std::thread thread_;
    std::shared_ptr<Reports> current_;
};

}  // namespace velmora::platform
