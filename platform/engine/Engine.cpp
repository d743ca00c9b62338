#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <future>
#include <system_error>
#include <thread>

#include "platform/engine/FontLayout.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/TextLayout.h"
#include "platform/log/Log.h"

namespace velmora::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxSounds = 299;
constexpr int kMaxVirtualButtons = 12;

Filter ToFilter(int filter) {
    return filter == 0 ? Filter::nearest : Filter::linear;
}

std::uint8_t ToByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The file from the write folder, else from the bundle folder. A failure other than the
// file's absence from the write folder is logged. Any thread.
std::optional<std::vector<std::uint8_t>> ReadFromFolders(const std::string& writePath,
                                                         const std::string& bundlePath,
                                                         const char* operation, Log& log) {
    FileContents contents = ReadEngineFile(writePath);
    if (!contents.Read()) {
        if (!contents.Missing()) {
            log.Write(std::string(operation) + ": " + contents.failure);
        }
        contents = ReadEngineFile(bundlePath);
    }
    if (!contents.Read()) {
        log.Write(std::string(operation) + ": " + contents.failure);
        return std::nullopt;
    }
    return std::move(contents.bytes);
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      renderer_(config_.renderer),
      audio_(config_.audio),
      writeFolder_(config_.writeDir, config_.log) {}

// A batch of files decoded ahead. Workers take indexes in order and fulfil the matching
// promise; they touch nothing but the batch, which they share.
struct Engine::Prefetch {
    using Result = PrefetchResult;
    std::vector<std::string> files;
    std::vector<std::string> writePaths;
    std::string bundleDir;
    std::shared_ptr<Log> log;
    std::vector<std::promise<Result>> promises;
    std::map<std::string, std::deque<std::future<Result>>> waiting;  // main thread only
    std::atomic<std::size_t> next{0};
    std::atomic<bool> cancelled{false};

    void Work() {
        for (std::size_t i = next++; i < files.size() && !cancelled; i = next++) {
            Result result;
            const auto bytes =
                ReadFromFolders(writePaths[i], bundleDir + "/" + files[i], "LoadImage", *log);
            if (bytes) {
                result.read = true;
                result.pixels = DecodeImage(*bytes);
            }
            promises[i].set_value(std::move(result));
        }
    }
};

Engine::~Engine() {
    StopPrefetch();
}

void Engine::StopPrefetch() {
    if (prefetch_) {
        prefetch_->cancelled = true;
    }
    for (std::thread& worker : prefetchThreads_) {
        worker.join();
    }
    prefetchThreads_.clear();
    prefetch_.reset();
}

std::optional<Engine::PrefetchResult> Engine::TakePrefetched(const std::string& file) {
    if (!prefetch_) {
        return std::nullopt;
    }
    const auto waiting = prefetch_->waiting.find(file);
    if (waiting == prefetch_->waiting.end() || waiting->second.empty()) {
        return std::nullopt;
    }
    PrefetchResult result = waiting->second.front().get();
    waiting->second.pop_front();
    return result;
}

void Engine::PrefetchImages(const std::vector<std::string>& files) {
    StopPrefetch();
    auto batch = std::make_shared<Prefetch>();
    batch->bundleDir = config_.bundleDir;
    batch->log = config_.log;
    for (const std::string& file : files) {
        if (const auto path = writeFolder_.PathOf(file)) {
            batch->files.push_back(file);
            batch->writePaths.push_back(*path);
        }
    }
    batch->promises.resize(batch->files.size());
    for (std::size_t i = 0; i < batch->files.size(); ++i) {
        batch->waiting[batch->files[i]].push_back(batch->promises[i].get_future());
    }
    const std::size_t workers = std::min<std::size_t>(
        {batch->files.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            prefetchThreads_.emplace_back([batch] { batch->Work(); });
        } catch (const std::system_error& error) {
            config_.log->Write(std::string("PrefetchImages: std::thread: ") + error.what());
            break;
        }
    }
    // Without a worker nothing is read ahead: each image is read when it is loaded.
    if (!prefetchThreads_.empty()) {
        prefetch_ = std::move(batch);
    }
}

void Engine::Refuse(const char* operation, const char* kind, int id) const {
    config_.log->Write(std::string(operation) + ": " + kind + " " + std::to_string(id) +
                       " does not exist");
}

EngineSprite* Engine::FindSprite(const char* operation, int spriteId) {
    const auto found = scene_.sprites.find(spriteId);
    if (found == scene_.sprites.end()) {
        Refuse(operation, "sprite", spriteId);
        return nullptr;
    }
    return &found->second;
}

EngineText* Engine::FindText(const char* operation, int textId) {
    const auto found = scene_.texts.find(textId);
    if (found == scene_.texts.end()) {
        Refuse(operation, "text", textId);
        return nullptr;
    }
    return &found->second;
}

EngineVirtualButton* Engine::FindButton(const char* operation, int index) {
    const auto found = scene_.virtualButtons.find(index);
    if (found == scene_.virtualButtons.end()) {
        Refuse(operation, "virtual button", index);
        return nullptr;
    }
    return &found->second;
}

const EngineImage* Engine::FindImage(const char* operation, int imageId) const {
    const auto found = scene_.images.find(imageId);
    if (found == scene_.images.end()) {
        Refuse(operation, "image", imageId);
        return nullptr;
    }
    return &found->second;
}

// Display.

void Engine::InitEngine(ViewGeometry geometry) {
    ResizeDisplay(geometry);
}

void Engine::ResizeDisplay(ViewGeometry geometry) {
    if (geometry.pointWidth <= 0 || geometry.pointHeight <= 0 || geometry.pixelWidth <= 0 ||
        geometry.pixelHeight <= 0) {
        config_.log->Write("ResizeDisplay: refused an empty view");
        return;
    }
    geometry_ = geometry;
}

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
    orientationAllowed_[0] = portrait != 0;
    orientationAllowed_[1] = portrait2 != 0;
    orientationAllowed_[2] = landscape != 0;
    orientationAllowed_[3] = landscape2 != 0;
}

int Engine::GetOrientationAllowed(int orientation) const {
    return orientation >= 1 && orientation <= 4 ? orientationAllowed_[orientation - 1] : 0;
}

void Engine::SetDeviceOrientation(int orientation) {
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

void Engine::SetDefaultMinFilter(int filter) {
    defaultMinFilter_ = ToFilter(filter);
}
void Engine::SetDefaultMagFilter(int filter) {
    defaultMagFilter_ = ToFilter(filter);
}

void Engine::SetOverlayPainter(std::function<void()> painter) {
    overlayPainter_ = std::move(painter);
}

void Engine::SetFramesWithoutWaiting(bool on) {
    if (on == framesWithoutWaiting_) {
        return;
    }
    framesWithoutWaiting_ = on;
    renderer_->SetWaitForRefresh(!on);
    // The first paced frame after them is not held for the time they took.
    nextFrame_ = {};
}

void Engine::Sync() {
    UpdateInput();
    ++syncCount_;
    const bool paced = renderer_->ShowsFrames() && syncRate_ > 0;
    if (paced && framesWithoutWaiting_ && Clock::now() < nextFrame_) {
        // Sooner than the sync rate: the screen would not show this frame.
        return;
    }
    renderer_->DrawFrame(scene_);
    if (overlayPainter_) {
        overlayPainter_();
    }
    renderer_->Present();
    if (paced) {
        PaceFrame();
    }
}

void Engine::PaceFrame() {
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / syncRate_));
    const auto now = Clock::now();
    if (framesWithoutWaiting_) {
        nextFrame_ = now + interval;
    } else if (nextFrame_ > now) {
        std::this_thread::sleep_until(nextFrame_);
        nextFrame_ += interval;
    } else {
        // A late frame is not made up for.
        nextFrame_ = now + interval;
    }
}

// Images.

std::vector<std::uint8_t> Engine::ReadResource(const std::string& file,
                                               const char* operation) const {
    if (!IsPlainName(file)) {
        config_.log->Write(std::string(operation) + ": refused file name \"" + file + "\"");
        return {};
    }
    auto bytes = ReadFromFolders(writeFolder_.PathOf(file).value_or(""),
                                 config_.bundleDir + "/" + file, operation, *config_.log);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>();
}

int Engine::LoadImage(const std::string& file) {
    EngineImage image;
    image.id = nextImageId_++;
    image.file = file;
    image.magFilter = defaultMagFilter_;
    image.minFilter = defaultMinFilter_;
    bool read = false;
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

void Engine::DeleteImage(int imageId) {
    if (scene_.images.erase(imageId) == 0) {
        Refuse("DeleteImage", "image", imageId);
        return;
    }
    renderer_->ReleaseImage(imageId);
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
    const auto found = scene_.images.find(imageId);
    if (found == scene_.images.end()) {
        Refuse("SetImageMagFilter", "image", imageId);
        return;
    }
    found->second.magFilter = ToFilter(filter);
}

void Engine::SetImageMinFilter(int imageId, int filter) {
    const auto found = scene_.images.find(imageId);
    if (found == scene_.images.end()) {
        Refuse("SetImageMinFilter", "image", imageId);
        return;
    }
    found->second.minFilter = ToFilter(filter);
}

// Sprites.

int Engine::CreateSprite(int imageId) {
    const EngineImage* image = FindImage("CreateSprite", imageId);
    if (image == nullptr) {
        return 0;
    }
    EngineSprite sprite;
    sprite.id = nextSpriteId_++;
    sprite.imageId = imageId;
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

void Engine::SetSpriteSize(int spriteId, float width, float height) {
    EngineSprite* sprite = FindSprite("SetSpriteSize", spriteId);
    if (sprite == nullptr) {
        return;
    }
    // The image's own size is the animation cell's when the sprite has cells.
    float ownWidth = static_cast<float>(sprite->cellWidth);
    float ownHeight = static_cast<float>(sprite->cellHeight);
    if (sprite->cellCount == 0) {
        const auto image = scene_.images.find(sprite->imageId);
        ownWidth =
            image == scene_.images.end() ? 0 : static_cast<float>(image->second.pixels->width);
        ownHeight =
            image == scene_.images.end() ? 0 : static_cast<float>(image->second.pixels->height);
    }
    if (width < 0 && height < 0) {
        width = ownWidth;
        height = ownHeight;
    } else if (width < 0) {
        width = ownHeight > 0 ? height * ownWidth / ownHeight : 0;
    } else if (height < 0) {
        height = ownWidth > 0 ? width * ownHeight / ownWidth : 0;
    }
    sprite->width = width;
    sprite->height = height;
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
    if (cellWidth <= 0 || cellHeight <= 0 || cellCount <= 0) {
        config_.log->Write("SetSpriteAnimation: refused cells for sprite " +
                           std::to_string(spriteId));
        return;
    }
    sprite->cellWidth = cellWidth;
    sprite->cellHeight = cellHeight;
    sprite->cellCount = cellCount;
    sprite->frame = 1;
}

void Engine::SetSpriteFrame(int spriteId, int frame) {
    if (EngineSprite* sprite = FindSprite("SetSpriteFrame", spriteId)) {
        if (sprite->cellCount > 0) {
            sprite->frame = std::clamp(frame, 1, sprite->cellCount);
        }
    }
}

int Engine::GetSpriteImageID(int spriteId) const {
    const auto found = scene_.sprites.find(spriteId);
    return found == scene_.sprites.end() ? 0 : found->second.imageId;
}

float Engine::GetSpriteX(int spriteId) const {
    const auto found = scene_.sprites.find(spriteId);
    return found == scene_.sprites.end() ? 0 : found->second.x;
}

float Engine::GetSpriteY(int spriteId) const {
    const auto found = scene_.sprites.find(spriteId);
    return found == scene_.sprites.end() ? 0 : found->second.y;
}

float Engine::GetSpriteWidth(int spriteId) const {
    const auto found = scene_.sprites.find(spriteId);
    return found == scene_.sprites.end() ? 0 : found->second.DrawnWidth();
}

float Engine::GetSpriteHeight(int spriteId) const {
    const auto found = scene_.sprites.find(spriteId);
    return found == scene_.sprites.end() ? 0 : found->second.DrawnHeight();
}

int Engine::FindSpriteAt(float x, float y) const {
    const EngineSprite* best = nullptr;
    for (const auto& [id, sprite] : scene_.sprites) {
        const float left = std::min(sprite.x, sprite.x + sprite.DrawnWidth());
        const float right = std::max(sprite.x, sprite.x + sprite.DrawnWidth());
        const float top = std::min(sprite.y, sprite.y + sprite.DrawnHeight());
        const float bottom = std::max(sprite.y, sprite.y + sprite.DrawnHeight());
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
    TouchText(text);
    scene_.texts.emplace(text.id, std::move(text));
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
    if (text == nullptr || (imageId != 0 && FindImage("SetTextFontImage", imageId) == nullptr)) {
        return;
    }
    if (text->fontImage != imageId) {
        text->fontImage = imageId;
        TouchText(*text);
    }
}

float Engine::GetTextSize(int textId) const {
    const auto found = scene_.texts.find(textId);
    return found == scene_.texts.end() ? 0 : found->second.size;
}

float Engine::GetTextTotalWidth(int textId) const {
    const auto found = scene_.texts.find(textId);
    if (found == scene_.texts.end()) {
        return 0;
    }
    const EngineText& text = found->second;
    int cellWidth = font::kBuiltinCellWidth;
    int cellHeight = font::kBuiltinCellHeight;
    if (const auto image = scene_.images.find(text.fontImage); image != scene_.images.end()) {
        cellWidth = image->second.pixels->width / font::kColumns;
        cellHeight = image->second.pixels->height / font::kRows;
    }
    return LayOutText(text, cellWidth, cellHeight).totalWidth;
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
    auto wave = DecodeWave(bytes);
    if (!wave) {
        config_.log->Write("LoadSound: SDL_LoadWAV_RW: " + file + ": not a readable WAVE file");
        return 0;
    }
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
    audio_->Play(soundId, found->second.wave, std::clamp(volume, 0, 100), loop >= 1);
}

void Engine::StopSound(int soundId) {
    if (!sounds_.contains(soundId)) {
        Refuse("StopSound", "sound", soundId);
        return;
    }
    audio_->Stop(soundId);
}

int Engine::GetSoundInstances(int soundId) const {
    return sounds_.contains(soundId) ? audio_->Instances(soundId) : 0;
}

// Virtual buttons.

void Engine::AddVirtualButton(int index, float x, float y, float size) {
    if (index < 1 || index > kMaxVirtualButtons || scene_.virtualButtons.contains(index)) {
        config_.log->Write("AddVirtualButton: refused index " + std::to_string(index));
        return;
    }
    EngineVirtualButton button;
    button.index = index;
    button.x = x;
    button.y = y;
    button.size = size;
    scene_.virtualButtons.emplace(index, button);
}

int Engine::GetVirtualButtonExists(int index) const {
    return scene_.virtualButtons.contains(index) ? 1 : 0;
}

void Engine::SetVirtualButtonAlpha(int index, int alpha) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonAlpha", index)) {
        button->alpha = std::clamp(alpha, 0, 255);
    }
}

void Engine::SetVirtualButtonImageUp(int index, int imageId) {
    EngineVirtualButton* button = FindButton("SetVirtualButtonImageUp", index);
    if (button != nullptr && (imageId == 0 || FindImage("SetVirtualButtonImageUp", imageId))) {
        button->imageUp = imageId;
    }
}

void Engine::SetVirtualButtonImageDown(int index, int imageId) {
    EngineVirtualButton* button = FindButton("SetVirtualButtonImageDown", index);
    if (button != nullptr && (imageId == 0 || FindImage("SetVirtualButtonImageDown", imageId))) {
        button->imageDown = imageId;
    }
}

void Engine::SetVirtualButtonVisible(int index, int visible) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonVisible", index)) {
        button->visible = visible != 0;
    }
}

void Engine::SetVirtualButtonActive(int index, int active) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonActive", index)) {
        button->active = active != 0;
        if (!button->active) {
            button->down = false;
            buttonInput_.erase(index);
        }
    }
}

void Engine::SetVirtualButtonPosition(int index, float x, float y) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonPosition", index)) {
        button->x = x;
        button->y = y;
    }
}

int Engine::GetVirtualButtonPressed(int index) const {
    const auto found = buttonInput_.find(index);
    return found != buttonInput_.end() && found->second.pressed ? 1 : 0;
}

int Engine::GetVirtualButtonReleased(int index) const {
    const auto found = buttonInput_.find(index);
    return found != buttonInput_.end() && found->second.released ? 1 : 0;
}

int Engine::GetVirtualButtonState(int index) const {
    const auto found = scene_.virtualButtons.find(index);
    return found != scene_.virtualButtons.end() && found->second.down ? 1 : 0;
}

// Pointer input.

float Engine::ToVirtualX(int x) const {
    if (!geometry_) {
        return static_cast<float>(x);
    }
    const ViewGeometry& g = *geometry_;
    const float pixelsPerPoint = g.pixelWidth / g.pointWidth;
    const float scale =
        std::min(g.pixelWidth / scene_.virtualWidth, g.pixelHeight / scene_.virtualHeight);
    const float offset = (g.pixelWidth - scene_.virtualWidth * scale) / 2;
    return (x * pixelsPerPoint - offset) / scale;
}

float Engine::ToVirtualY(int y) const {
    if (!geometry_) {
        return static_cast<float>(y);
    }
    const ViewGeometry& g = *geometry_;
    const float pixelsPerPoint = g.pixelHeight / g.pointHeight;
    const float scale =
        std::min(g.pixelWidth / scene_.virtualWidth, g.pixelHeight / scene_.virtualHeight);
    const float offset = (g.pixelHeight - scene_.virtualHeight * scale) / 2;
    return (y * pixelsPerPoint - offset) / scale;
}

void Engine::OnTouchBegan(std::uintptr_t key, int x, int y) {
    pendingTouches_.push_back({TouchEvent::Kind::began, key, ToVirtualX(x), ToVirtualY(y)});
}

void Engine::OnTouchMoved(std::uintptr_t key, int x, int y) {
    pendingTouches_.push_back({TouchEvent::Kind::moved, key, ToVirtualX(x), ToVirtualY(y)});
}

void Engine::OnTouchEnded(std::uintptr_t key, int x, int y) {
    pendingTouches_.push_back({TouchEvent::Kind::ended, key, ToVirtualX(x), ToVirtualY(y)});
}

int Engine::GetPointerState() const {
    return fingers_.empty() ? 0 : 1;
}
int Engine::GetPointerPressed() const {
    return pointerPressed_ ? 1 : 0;
}
int Engine::GetPointerReleased() const {
    return pointerReleased_ ? 1 : 0;
}
float Engine::GetPointerX() const {
    return pointerX_;
}
float Engine::GetPointerY() const {
    return pointerY_;
}

bool Engine::ButtonHolds(const EngineVirtualButton& button, float x, float y) const {
    const float radius = button.size / 2;
    const float dx = x - button.x;
    const float dy = y - button.y;
    return dx * dx + dy * dy <= radius * radius;
}

void Engine::UpdateInput() {
    pointerPressed_ = false;
    pointerReleased_ = false;
    for (auto& [index, input] : buttonInput_) {
        input.pressed = false;
        input.released = false;
    }
    while (!pendingTouches_.empty()) {
        ApplyTouch(pendingTouches_.front());
        pendingTouches_.pop_front();
    }
    for (auto& [index, button] : scene_.virtualButtons) {
        const auto input = buttonInput_.find(index);
        button.down = input != buttonInput_.end() && !input->second.holders.empty();
    }
}

void Engine::ApplyTouch(const TouchEvent& event) {
    auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const auto& f) { return f.first == event.key; });
    const bool ending = event.kind == TouchEvent::Kind::ended;
    if (event.kind == TouchEvent::Kind::began) {
        if (finger == fingers_.end()) {
            if (fingers_.empty()) {
                pointerPressed_ = true;
            }
            fingers_.push_back({event.key, {event.x, event.y}});
        }
    } else if (finger == fingers_.end()) {
        return;  // moved or ended without a begin
    } else if (ending) {
        fingers_.erase(finger);
        if (fingers_.empty()) {
            pointerReleased_ = true;
        }
    } else {
        finger->second = {event.x, event.y};
    }
    pointerX_ = event.x;
    pointerY_ = event.y;

    for (const auto& [index, button] : scene_.virtualButtons) {
        if (!button.active) {
            continue;
        }
        ButtonInput& input = buttonInput_[index];
        auto& holders = input.holders;
        const auto holder = std::find(holders.begin(), holders.end(), event.key);
        const bool inside = !ending && ButtonHolds(button, event.x, event.y);
        if (inside && holder == holders.end()) {
            if (holders.empty()) {
                input.pressed = true;
            }
            holders.push_back(event.key);
        } else if (!inside && holder != holders.end()) {
            holders.erase(holder);
            if (holders.empty()) {
                input.released = true;
            }
        }
    }
}

void Engine::SetAccelerometerValues(float, float, float) {}
void Engine::OnMusicFinished() {}

// Texts and numbers.

int Engine::ParseInteger(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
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

// Read-back.

const EngineSprite* Engine::Sprite(int spriteId) const {
    const auto found = scene_.sprites.find(spriteId);
    return found == scene_.sprites.end() ? nullptr : &found->second;
}

const EngineText* Engine::Text(int textId) const {
    const auto found = scene_.texts.find(textId);
    return found == scene_.texts.end() ? nullptr : &found->second;
}

const EngineImage* Engine::Image(int imageId) const {
    const auto found = scene_.images.find(imageId);
    return found == scene_.images.end() ? nullptr : &found->second;
}

const EngineVirtualButton* Engine::VirtualButton(int index) const {
    const auto found = scene_.virtualButtons.find(index);
    return found == scene_.virtualButtons.end() ? nullptr : &found->second;
}

}  // namespace velmora::platform
