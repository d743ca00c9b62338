/*
 * Shows the world map in the main view and fills it with pins from a JSON list. InizializzaMappa
 * hands the view to the view tree and keeps just a weak reference, so an update that comes after
 * the map is gone does nothing. The world picture is read at the first need and shared by later
 * maps.
 */
#include "community/map/UsersMap.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "community/json/Json.h"
#include "community/map/WorldMapFile.h"
#include "core/ServiceController.h"
#include "core/ViewTags.h"
#include "platform/files/RegularFile.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Log.h"
#include "platform/types/ScreenClass.h"

namespace velmora {
namespace {

constexpr platform::Colour kBorder{128, 128, 128, 255};
constexpr float kBorderWidth = 4;
constexpr std::size_t kPictureLimit = 16 << 20;

platform::Rect MapFrame(int screenLong) {
    constexpr platform::Rect phone{32, 175, 165, 125};
    return platform::ByScreenClass<platform::Rect>(screenLong, phone, phone, {61, 350, 330, 220});
}

// The index must be within members, which the caller checks. A member that is no JSON string gives
// an empty text, and CoordinateValue makes 0 of that.
std::string Utf8Member(std::span<const JsonValuePtr> members, std::size_t index) {
    return JsonStringToUtf8(JsonStringOf(*members[index]));
}

}  // namespace

// Reads the number at the start of the text and ignores what follows: " -12.5km" gives -12.5,
// while "km" and an empty text give 0.
float CoordinateValue(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    // The sign is read by hand because from_chars accepts no plus sign.
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    // Digits or a full stop and a digit: no word such as "inf" or "nan" is a number here.
    auto isDigit = [&](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    if (!isDigit(at) && !(at < text.size() && text[at] == '.' && isDigit(at + 1))) {
        return 0;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // A number beyond a float's range is no position either; it stands at 0 like a word.
    if (error != std::errc() || std::abs(value) > FLT_MAX) {
        return 0;
    }
    // The range check has to come first, as converting a double outside a float's range is
    // undefined; "1e39" has already returned 0.
    const auto single = static_cast<float>(value);
    return negative ? -single : single;
}

UsersMap::UsersMap(AppContext& context, platform::ViewTree& views)
    : context_(context), views_(views) {}

std::shared_ptr<const platform::VideoFrame> UsersMap::World() {
    if (!worldRead_) {
        // Set before the attempt, so a missing or unreadable picture is tried and logged once, and
        // later maps get null without another read.
        worldRead_ = true;
        const std::string path = context_.settings.bundleDir + "/" + std::string(WorldMapFile);
        const platform::FileContents file = platform::ReadRegularFile(path, kPictureLimit);
        world_ = file.Read() ? platform::DecodeImage(file.bytes) : nullptr;
        if (!world_) {
            context_.platform.log->Write("InizializzaMappa: no world picture at " + path +
                                         (file.Read() ? "" : ": " + file.failure));
        }
    }
    return world_;
}

void UsersMap::InizializzaMappa() {
    auto map = std::make_shared<platform::MapView>(MapFrame(context_.AppState.screenLong), World());
    map->tag = MapViewTag;
    map->borderColour = kBorder;
    map->borderWidth = kBorderWidth;
    map->mapType = platform::MapType::Standard;
    map->zoomEnabled = false;
    map->scrollEnabled = true;
    map->userInteractionEnabled = true;
    const platform::MapRegion world = platform::MapRegion::World();
    map->SetRegion(world);
    map->SetCenterCoordinate(world.centre, false);
    views_.MainView().AddSubview(map);
    // The view tree has its shared reference by now, so the map outlives the local pointer.
    mapView_ = map;
}

void UsersMap::ChiudiMappa() {
    context_.serviceController->CancellaView(MapViewTag);
}

void UsersMap::AggiornaAnnotazioniMappa(const std::string& json) {
    const JsonArrayElements elements = ParseJsonArray(json);
    const std::shared_ptr<platform::MapView> map = mapView_.lock();
    // A text that is no JSON array, or an empty one, leaves the present pins in place.
    if (elements.empty() || !map) {
        return;
    }
    map->RemoveAnnotations();
    for (const JsonValuePtr& element : elements) {
        const auto members = JsonArrayOf(*element);
        // An element that is not an array has no members and is skipped here as well.
        if (members.size() < 3) {
            continue;
        }
        // Members 1 and 2 change places: ["a", "9.2", "45.5"] becomes 45.5, 9.2, "a".
        map->AddAnnotation({CoordinateValue(Utf8Member(members, 2)),
                            CoordinateValue(Utf8Member(members, 1)), Utf8Member(members, 0)});
    }
}

}  // namespace velmora
