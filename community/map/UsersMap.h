#pragma once

#include <memory>
#include <string>

#include "core/AppContext.h"
#include "platform/types/VideoFrame.h"
#include "platform/views/MapView.h"
#include "platform/views/ViewTree.h"

namespace velmora {

// The small world map with a pin for each user whose position the server knows, shown
// while the box is on. Main thread only.
class UsersMap {
  public:
    UsersMap(AppContext& context, platform::ViewTree& views);

    // Makes the map, showing the whole world and no pin, on top of the main view's
    // subviews. The world's picture is read from the bundle the first time.
    void InizializzaMappa();
    // Removes the map through CancellaView.
    void ChiudiMappa();
    // Replaces the pins by those of a JSON list of [name, longitude, latitude] strings;
    // a list that cannot be read, or is empty, leaves them. An element that is not an
    // array of at least three members is no pin.
    void AggiornaAnnotazioniMappa(const std::string& json);

    // The last map made; null before the first.
    platform::MapView* MapView() const { return mapView_.lock().get(); }

  private:
    std::shared_ptr<const platform::VideoFrame> World();

    AppContext& context_;
    platform::ViewTree& views_;
    std::weak_ptr<platform::MapView> mapView_;
    std::shared_ptr<const platform::VideoFrame> world_;
    bool worldRead_ = false;
};

// The value of the decimal number at the start of text (leading spaces, a sign, digits, a
// fraction, an exponent), as a single-precision value; 0 when there is none.
float CoordinateValue(const std::string& text);

}  // namespace velmora
