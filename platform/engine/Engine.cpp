/*
 * Keeps the state of a 2D engine behind integer IDs: images, sprites and texts live in scene_,
 * sounds beside it, and file calls are passed on to writeFolder_. Setters change only stored
 * state; Sync is the step that updates input, hands the scene to the renderer, presents the frame
 * and paces the loop. New objects take their ID from a counter that deleting does not turn back. A
 * change asked for with an unknown ID leaves the scene as it is, and the sprite and text getters
 * answer 0 for one.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/engine/FontLayout.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/TextLayout.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Log.h"

namespace velmora::platform {

namespace {

using Clock = std::chrono::steady_clock;

// LoadSound refuses once nextSoundId_ has passed this number.
constexpr int kMaxSounds = 299;

// Zero picks nearest; every other value, negative ones included, picks linear.
Filter ToFilter(int filter) {
    return filter == 0 ? Filter::nearest : Filter::linear;
}

// Clamps instead of wrapping: 300 gives 255 and -5 gives 0, where a bare cast would give 44 and
// 251.
std::uint8_t ToByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// writeFolder_ is built from config_, not from the parameter, which has been moved from by then.
// Members are initialized in the order of their declaration, so config_ must stay declared before
// writeFolder_.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), writeFolder_(config_.writeDir, config_.log) {}

Engine::~Engine() {
    // Runs while all members still exist, since they are destroyed only after this body.
    StopPrefetch();
}

// Writes lines such as "DeleteImage: image 7 does not exist".
void Engine::Refuse(const char* operation, const char* kind, int id) const {
    config_.log->Write(std::string(operation) + ": " + kind + " " + std::to_string(id) +
                       " does not exist");
}

// Display.

void Engine::InitEngine(ViewGeometry geometry) {
    ResizeDisplay(geometry);
}

void Engine::ResizeDisplay(ViewGeometry geometry) {
    // All four sides must be positive; a refused geometry leaves the previous one in use.
    if (geometry.pointWidth <= 0 || geometry.pointHeight <= 0 || geometry.pixelWidth <= 0 ||
        geometry.pixelHeight <= 0) {
        config_.log->Write("ResizeDisplay: refused an empty view");
        return;
    }
    geometry_ = geometry;
}

// The second argument is ignored. A rate of zero or less turns pacing off in Sync.
void Engine::SetSyncRate(float framesPerSecond, int) {
    syncRate_ = framesPerSecond;
}

void Engine::SetClearColor(int red, int green, int blue) {
    scene_.clearRed = ToByte(red);
    scene_.clearGreen = ToByte(green);
    scene_.clearBlue = ToByte(blue);
}

// Drawing always uses the full pixel size and orientation changes are never eased.
void Engine::SetResolutionMode(int) {}
void Engine::SetRotationTransition(int) {}

void Engine::SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2) {
    // Each flag is reduced to 0 or 1, which SetDeviceOrientation relies on when it compares with
    // 1: an argument of 5 is kept as 1.
    orientationAllowed_[0] = portrait != 0;
    orientationAllowed_[1] = portrait2 != 0;
    orientationAllowed_[2] = landscape != 0;
    orientationAllowed_[3] = landscape2 != 0;
}

int Engine::GetOrientationAllowed(int orientation) const {
    // Orientations count from 1 and the array from 0, so orientation 4 reads element 3. A number
    // outside 1 to 4 is answered as not allowed instead of being used as an index.
    return orientation >= 1 && orientation <= 4 ? orientationAllowed_[orientation - 1] : 0;
}

void Engine::SetDeviceOrientation(int orientation) {
    // An unknown or disallowed orientation leaves the last accepted one in place.
    if (GetOrientationAllowed(orientation) == 1) {
        deviceOrientation_ = orientation;
    }
}

void Engine::SetVirtualResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        config_.log->Write("SetVirtualResolution: refused " + std::to_string(width) + "x" +
                           std::to_string(height));
        return;
    }
    scene_.virtualWidth = static_cast<float>(width);
    scene_.virtualHeight = static_cast<float>(height);
}

// The default filters affect only images loaded afterwards, because LoadImage copies them into
// each new image.
void Engine::SetDefaultMinFilter(int filter) {
    defaultMinFilter_ = ToFilter(filter);
}
void Engine::SetDefaultMagFilter(int filter) {
    defaultMagFilter_ = ToFilter(filter);
}

// Sync runs the painter after the scene is drawn and before Present, so what it draws belongs to
// the same frame. An empty function turns it off.
void Engine::SetOverlayPainter(std::function<void()> painter) {
    overlayPainter_ = std::move(painter);
}

// Switches between frames that are held to the sync rate by sleeping and frames that are skipped
// when they come too early. A call that changes nothing returns first, so it neither reaches the
// renderer nor resets nextFrame_.
void Engine::SetFramesWithoutWaiting(bool on) {
    if (on == framesWithoutWaiting_) {
        return;
    }
    framesWithoutWaiting_ = on;
    config_.renderer->SetWaitForRefresh(!on);
    // The first paced frame after them is not held for the time they took.
    nextFrame_ = {};
}

// One turn of the program's loop. Input and syncCount_ advance on every call, even on one that
// returns without drawing, so syncCount_ counts calls and not frames shown.
void Engine::Sync() {
    UpdateInput();
    ++syncCount_;
    // PaceFrame divides by the rate, so it may run only when the rate is positive. Without pacing
    // every call draws.
    const bool paced = config_.renderer->ShowsFrames() && syncRate_ > 0;
    if (paced && framesWithoutWaiting_ && Clock::now() < nextFrame_) {
        // Sooner than the sync rate: the screen would not show this frame.
        return;
    }
    config_.renderer->DrawFrame(scene_);
    if (overlayPainter_) {
        overlayPainter_();
    }
    config_.renderer->Present();
    if (paced) {
        PaceFrame();
    }
}

// Sets the time of the next frame after one has been presented, sleeping first if this frame came
// early. At a rate of 50 the interval is 20 ms.
void Engine::PaceFrame() {
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / syncRate_));
    const auto now = Clock::now();
    // Nothing sleeps in this mode; nextFrame_ is the earliest time at which Sync will draw again.
    if (framesWithoutWaiting_) {
        nextFrame_ = now + interval;
    } else if (nextFrame_ > now) {
        std::this_thread::sleep_until(nextFrame_);
        // Counted from the planned time, not from the moment of waking, so that small oversleeps
        // do not add up: with an interval of 20 ms, a frame planned for 100 ms that wakes at 101
        // ms is still followed by one planned for 120 ms.
        nextFrame_ += interval;
    } else {
        // A late frame is not made up for.
        nextFrame_ = now + interval;
    }
}

// Images.

std::vector<std::uint8_t> Engine::ReadResource(const std::string& file,
                                               const char* operation) const {
    // The write folder judges the name first, and the bundle path below is built only from a name
    // it has accepted.
    const auto writePath = writeFolder_.PathOf(file);
    if (!writePath) {
        config_.log->Write(std::string(operation) + ": refused file name \"" + file + "\"");
        return {};
    }
    auto bytes =
        ReadFromFolders(*writePath, config_.bundleDir + "/" + file, operation, *config_.log);
    // A file that cannot be read and a file with no bytes look the same to the callers: both give
    // an empty vector.
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>();
}

// Returns a new ID even when the file cannot be read or decoded; the image then gets placeholder
// pixels and is marked as such. The size getters and CreateSprite rely on this, as they use pixels
// without testing it.
int Engine::LoadImage(const std::string& file) {
    EngineImage image;
    image.id = nextImageId_++;
    image.file = file;
    image.magFilter = defaultMagFilter_;
    image.minFilter = defaultMinFilter_;
    // Kept apart from pixels so that the decode message below is written only for a file that was
    // read but gave no picture.
    bool read = false;
    // A prefetched result brings its pixels with it, so neither the file nor the decoder is needed
    // here.
    if (auto result = TakePrefetched(file)) {
        read = result->read;
        image.pixels = std::move(result->pixels);
    } else {
        const auto bytes = ReadResource(file, "LoadImage");
        read = !bytes.empty();
        if (read) {
            image.pixels = DecodeImage(bytes);
        }
    }
    if (read && !image.pixels) {
        config_.log->Write("LoadImage: stbi_load_from_memory: " + file + ": cannot decode");
    }
    if (!image.pixels) {
        image.pixels = PlaceholderPixels();
        image.placeholder = true;
    }
    const int id = image.id;
    scene_.images.emplace(id, std::move(image));
    return id;
}

// Sprites and texts that use the image are not touched and keep its ID, which is why SetSpriteSize
// and GetTextTotalWidth allow for an image that is gone. The renderer is told only when the image
// was really in the scene.
void Engine::DeleteImage(int imageId) {
    if (scene_.images.erase(imageId) == 0) {
        Refuse("DeleteImage", "image", imageId);
        return;
    }
    config_.renderer->ReleaseImage(imageId);
}

int Engine::GetImageExists(int imageId) const {
    return scene_.images.contains(imageId) ? 1 : 0;
}

float Engine::GetImageWidth(int imageId) const {
    const EngineImage* image = FindImage("GetImageWidth", imageId);
    return image ? static_cast<float>(image->pixels->width) : 0;
}

float Engine::GetImageHeight(int imageId) const {
    const EngineImage* image = FindImage("GetImageHeight", imageId);
    return image ? static_cast<float>(image->pixels->height) : 0;
}

void Engine::SetImageMagFilter(int imageId, int filter) {
    if (EngineImage* image = FindImage("SetImageMagFilter", imageId)) {
        image->magFilter = ToFilter(filter);
    }
}

void Engine::SetImageMinFilter(int imageId, int filter) {
    if (EngineImage* image = FindImage("SetImageMinFilter", imageId)) {
        image->minFilter = ToFilter(filter);
    }
}

// Sprites.

int Engine::CreateSprite(int imageId) {
    const EngineImage* image = FindImage("CreateSprite", imageId);
    if (image == nullptr) {
        // Zero means that no sprite was made, just as it means no sprite in FindSpriteAt.
        return 0;
    }
    EngineSprite sprite;
    sprite.id = nextSpriteId_++;
    sprite.imageId = imageId;
    // The size is copied once. Giving the sprite another image later changes neither its size nor
    // its scale or cells.
    sprite.width = static_cast<float>(image->pixels->width);
    sprite.height = static_cast<float>(image->pixels->height);
    scene_.sprites.emplace(sprite.id, sprite);
    return sprite.id;
}

void Engine::DeleteSprite(int spriteId) {
    if (scene_.sprites.erase(spriteId) == 0) {
        Refuse("DeleteSprite", "sprite", spriteId);
    }
}

int Engine::GetSpriteExists(int spriteId) const {
    return scene_.sprites.contains(spriteId) ? 1 : 0;
}

void Engine::SetSpriteImage(int spriteId, int imageId) {
    EngineSprite* sprite = FindSprite("SetSpriteImage", spriteId);
    // Both IDs must exist, or the sprite keeps its present image.
    if (sprite != nullptr && FindImage("SetSpriteImage", imageId) != nullptr) {
        sprite->imageId = imageId;
    }
}

void Engine::SetSpritePosition(int spriteId, float x, float y) {
    if (EngineSprite* sprite = FindSprite("SetSpritePosition", spriteId)) {
        sprite->x = x;
        sprite->y = y;
    }
}

// A negative side asks for a derived one. Both negative give the image's or cell's own size; one
// negative keeps the proportions: with an own size of 200 by 100, width 50 and height -1 give 50
// by 25.
void Engine::SetSpriteSize(int spriteId, float width, float height) {
    EngineSprite* sprite = FindSprite("SetSpriteSize", spriteId);
    if (sprite == nullptr) {
        return;
    }
    // The image's own size is the animation cell's when the sprite has cells.
    float ownWidth = static_cast<float>(sprite->cellWidth);
    float ownHeight = static_cast<float>(sprite->cellHeight);
    if (sprite->cellCount == 0) {
        const EngineImage* image = Image(sprite->imageId);
        ownWidth = image == nullptr ? 0 : static_cast<float>(image->pixels->width);
        ownHeight = image == nullptr ? 0 : static_cast<float>(image->pixels->height);
    }
    if (width < 0 && height < 0) {
        width = ownWidth;
        height = ownHeight;
    } else if (width < 0) {
        // The test avoids a division by zero when the image is gone or has no height; the derived
        // side is then 0.
        width = ownHeight > 0 ? height * ownWidth / ownHeight : 0;
    } else if (height < 0) {
        height = ownWidth > 0 ? width * ownHeight / ownWidth : 0;
    }
    sprite->width = width;
    sprite->height = height;
    // Undoes any earlier SetSpriteScale, so a scale that is to last must be set after the size.
    sprite->scaleX = 1;
    sprite->scaleY = 1;
}

void Engine::SetSpriteDepth(int spriteId, int depth) {
    if (EngineSprite* sprite = FindSprite("SetSpriteDepth", spriteId)) {
        sprite->depth = depth;
    }
}

void Engine::SetSpriteVisible(int spriteId, int visible) {
    if (EngineSprite* sprite = FindSprite("SetSpriteVisible", spriteId)) {
        sprite->visible = visible != 0;
    }
}

void Engine::SetSpriteScale(int spriteId, float scaleX, float scaleY) {
    if (EngineSprite* sprite = FindSprite("SetSpriteScale", spriteId)) {
        sprite->scaleX = scaleX;
        sprite->scaleY = scaleY;
    }
}

void Engine::SetSpriteAnimation(int spriteId, int cellWidth, int cellHeight, int cellCount) {
    EngineSprite* sprite = FindSprite("SetSpriteAnimation", spriteId);
    if (sprite == nullptr) {
        return;
    }
    // Cells must have a positive size and count; refused values leave the present animation
    // unchanged. The sprite's size is not adapted to the cell here, which takes a SetSpriteSize
    // call with negative sides.
    if (cellWidth <= 0 || cellHeight <= 0 || cellCount <= 0) {
        config_.log->Write("SetSpriteAnimation: refused cells for sprite " +
                           std::to_string(spriteId));
        return;
    }
    sprite->cellWidth = cellWidth;
    sprite->cellHeight = cellHeight;
    sprite->cellCount = cellCount;
    // Starting again at the first cell keeps the frame within the new count, which may be smaller
    // than the old one.
    sprite->frame = 1;
}

void Engine::SetSpriteFrame(int spriteId, int frame) {
    if (EngineSprite* sprite = FindSprite("SetSpriteFrame", spriteId)) {
        // Frames count from 1: with 8 cells, 0 becomes 1 and 12 becomes 8. A sprite without cells
        // is left alone, since std::clamp needs an upper bound that is not below the lower one.
        if (sprite->cellCount > 0) {
            sprite->frame = std::clamp(frame, 1, sprite->cellCount);
        }
    }
}

int Engine::GetSpriteImageID(int spriteId) const {
    const EngineSprite* sprite = Sprite(spriteId);
    return sprite == nullptr ? 0 : sprite->imageId;
}

// Zero is also a real position, so a caller that must tell it from an unknown sprite has to ask
// GetSpriteExists.
float Engine::GetSpriteX(int spriteId) const {
    const EngineSprite* sprite = Sprite(spriteId);
    return sprite == nullptr ? 0 : sprite->x;
}

float Engine::GetSpriteY(int spriteId) const {
    const EngineSprite* sprite = Sprite(spriteId);
    return sprite == nullptr ? 0 : sprite->y;
}

// Answers with the drawn width, the same measure that FindSpriteAt tests against, and not with the
// stored width field.
float Engine::GetSpriteWidth(int spriteId) const {
    const EngineSprite* sprite = Sprite(spriteId);
    return sprite == nullptr ? 0 : sprite->DrawnWidth();
}

float Engine::GetSpriteHeight(int spriteId) const {
    const EngineSprite* sprite = Sprite(spriteId);
    return sprite == nullptr ? 0 : sprite->DrawnHeight();
}

// Goes through all sprites and keeps the frontmost one under the point, where a lower depth is
// nearer: of depths 5 and 10 the sprite at 5 wins. Returns 0 when none is hit.
int Engine::FindSpriteAt(float x, float y) const {
    const EngineSprite* best = nullptr;
    for (const auto& [id, sprite] : scene_.sprites) {
        // A negative drawn size reaches left or up from the position, so the edges are put in
        // order first: x 100 with a drawn width of -40 covers 60 to 100.
        const float left = std::min(sprite.x, sprite.x + sprite.DrawnWidth());
        const float right = std::max(sprite.x, sprite.x + sprite.DrawnWidth());
        const float top = std::min(sprite.y, sprite.y + sprite.DrawnHeight());
        const float bottom = std::max(sprite.y, sprite.y + sprite.DrawnHeight());
        // The left and top edges belong to the sprite, the right and bottom ones do not. Of two
        // sprites covering 0 to 50 and 50 to 100, x 50 hits only the second.
        if (x < left || x >= right || y < top || y >= bottom) {
            continue;
        }
        // Later IDs draw later at equal depth, so they are in front.
        if (best == nullptr || sprite.depth <= best->depth) {
            best = &sprite;
        }
    }
    return best ? best->id : 0;
}

// Texts.

int Engine::CreateText(const std::string& string) {
    EngineText text;
    text.id = nextTextId_++;
    text.string = string;
    // A new text is touched once here. Later, changes to the string, size, spacing and font image
    // go through TouchText again, while colour, alignment, position, depth and visibility do not.
    TouchText(text);
    scene_.texts.emplace(text.id, std::move(text));
    // The text itself has been moved into the scene; the counter already stands one past its ID.
    return nextTextId_ - 1;
}

void Engine::DeleteText(int textId) {
    if (scene_.texts.erase(textId) == 0) {
        Refuse("DeleteText", "text", textId);
    }
}

int Engine::GetTextExists(int textId) const {
    return scene_.texts.contains(textId) ? 1 : 0;
}

void Engine::SetTextString(int textId, const std::string& string) {
    if (EngineText* text = FindText("SetTextString", textId)) {
        // Setting the same string again, as a caller may do every frame, costs only this
        // comparison.
        if (text->string != string) {
            text->string = string;
            TouchText(*text);
        }
    }
}

void Engine::SetTextColor(int textId, int red, int green, int blue, int alpha) {
    if (EngineText* text = FindText("SetTextColor", textId)) {
        text->red = ToByte(red);
        text->green = ToByte(green);
        text->blue = ToByte(blue);
        text->alpha = ToByte(alpha);
    }
}

void Engine::SetTextSize(int textId, float size) {
    if (EngineText* text = FindText("SetTextSize", textId)) {
        text->size = size;
        TouchText(*text);
    }
}

void Engine::SetTextSpacing(int textId, float spacing) {
    if (EngineText* text = FindText("SetTextSpacing", textId)) {
        text->spacing = spacing;
        TouchText(*text);
    }
}

void Engine::SetTextAlignment(int textId, int alignment) {
    if (EngineText* text = FindText("SetTextAlignment", textId)) {
        // Values outside the three alignments go to the nearest one: -1 becomes 0 and 7 becomes 2.
        text->alignment = std::clamp(alignment, 0, 2);
    }
}

void Engine::SetTextPosition(int textId, float x, float y) {
    if (EngineText* text = FindText("SetTextPosition", textId)) {
        text->x = x;
        text->y = y;
    }
}

void Engine::SetTextX(int textId, float x) {
    if (EngineText* text = FindText("SetTextX", textId)) {
        text->x = x;
    }
}

void Engine::SetTextY(int textId, float y) {
    if (EngineText* text = FindText("SetTextY", textId)) {
        text->y = y;
    }
}

void Engine::SetTextDepth(int textId, int depth) {
    if (EngineText* text = FindText("SetTextDepth", textId)) {
        text->depth = depth;
    }
}

void Engine::SetTextVisible(int textId, int visible) {
    if (EngineText* text = FindText("SetTextVisible", textId)) {
        text->visible = visible != 0;
    }
}

void Engine::SetTextFontImage(int textId, int imageId) {
    EngineText* text = FindText("SetTextFontImage", textId);
    // Image ID 0 is accepted without a lookup and means no font image. Any other ID must exist, or
    // the text keeps the font it has.
    if (text == nullptr || (imageId != 0 && FindImage("SetTextFontImage", imageId) == nullptr)) {
        return;
    }
    if (text->fontImage != imageId) {
        text->fontImage = imageId;
        TouchText(*text);
    }
}

float Engine::GetTextSize(int textId) const {
    const EngineText* text = Text(textId);
    return text == nullptr ? 0 : text->size;
}

float Engine::GetTextTotalWidth(int textId) const {
    const EngineText* text = Text(textId);
    if (text == nullptr) {
        return 0;
    }
    // The built-in cell size holds unless the text's font image is found, so a text whose font
    // image was deleted is still measured.
    int cellWidth = font::kBuiltinCellWidth;
    int cellHeight = font::kBuiltinCellHeight;
    if (const EngineImage* image = Image(text->fontImage)) {
        // A font image is a grid of equal cells, so its size divided by the columns and rows gives
        // one cell; a remainder is dropped.
        cellWidth = image->pixels->width / font::kColumns;
        cellHeight = image->pixels->height / font::kRows;
    }
    return LayOutText(*text, cellWidth, cellHeight).totalWidth;
}

// Sounds.

int Engine::LoadSound(const std::string& file) {
    if (nextSoundId_ > kMaxSounds) {
        config_.log->Write("LoadSound: no sound ID left for " + file);
        return 0;
    }
    const auto bytes = ReadResource(file, "LoadSound");
    if (bytes.empty()) {
        return 0;
    }
    auto wave = config_.audio->Decode(bytes);
    if (!wave) {
        config_.log->Write("LoadSound: " + file + ": not a readable WAVE file");
        return 0;
    }
    // The ID is taken only after reading and decoding have succeeded, so failed loads do not use
    // up the limited range.
    const int id = nextSoundId_++;
    sounds_.emplace(id, Sound{file, std::move(wave)});
    return id;
}

int Engine::GetSoundExists(int soundId) const {
    return sounds_.contains(soundId) ? 1 : 0;
}

void Engine::PlaySound(int soundId, int volume, int loop) {
    const auto found = sounds_.find(soundId);
    if (found == sounds_.end()) {
        Refuse("PlaySound", "sound", soundId);
        return;
    }
    // The volume is brought into the 0 to 100 that Audio::Play takes. A loop value of 1 or more
    // repeats the sound; zero and negative values play it once.
    config_.audio->Play(soundId, found->second.wave, std::clamp(volume, 0, 100), loop >= 1);
}

void Engine::StopSound(int soundId) {
    if (!sounds_.contains(soundId)) {
        Refuse("StopSound", "sound", soundId);
        return;
    }
    config_.audio->Stop(soundId);
}

int Engine::GetSoundInstances(int soundId) const {
    // An unknown ID gives 0 without a log line, unlike PlaySound and StopSound.
    return sounds_.contains(soundId) ? config_.audio->Instances(soundId) : 0;
}

// Texts and numbers.

int Engine::ParseInteger(const std::string& text) {
    // strtol leaves errno alone on success, so an older ERANGE would otherwise be taken for an
    // overflow here.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // ERANGE covers numbers too large for long; the comparisons cover those that fit a long wider
    // than int.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        return value < 0 ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(value);
}

std::string Engine::FormatInteger(int value) {
    return std::to_string(value);
}

// Files.

int Engine::GetFileExists(const std::string& name) const {
    return writeFolder_.GetFileExists(name);
}
int Engine::OpenToRead(const std::string& name) {
    return writeFolder_.OpenToRead(name);
}
int Engine::OpenToWrite(const std::string& name) {
    return writeFolder_.OpenToWrite(name);
}
int Engine::ReadInteger(int fileId) {
    return writeFolder_.ReadInteger(fileId);
}
std::string Engine::ReadString(int fileId) {
    return writeFolder_.ReadString(fileId);
}
int Engine::FileEOF(int fileId) {
    return writeFolder_.FileEOF(fileId);
}
void Engine::WriteInteger(int fileId, int value) {
    writeFolder_.WriteInteger(fileId, value);
}
void Engine::WriteString(int fileId, const std::string& text) {
    writeFolder_.WriteString(fileId, text);
}
void Engine::CloseFile(int fileId) {
    writeFolder_.CloseFile(fileId);
}

}  // namespace velmora::platform
