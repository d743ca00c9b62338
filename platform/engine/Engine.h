#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/WriteFolder.h"
#include "platform/log/Log.h"

namespace velmora::platform {

struct EngineConfig {
    std::string bundleDir;  // the application bundle: images, sounds, fonts
    std::string writeDir;   // the write folder, created when missing
    std::shared_ptr<Log> log = std::make_shared<NullLog>();
    std::shared_ptr<Renderer> renderer = std::make_shared<NullRenderer>();
    std::shared_ptr<Audio> audio = std::make_shared<NullAudio>();  // silent, counted sounds
};

// The geometry of the view the engine draws into, given by the shell. A touch arrives in
// view points; points times (pixelWidth / pointWidth) are the view's pixels, in which
// the virtual screen is letterboxed (scaled evenly to fit, centred); the engine takes
// the letterbox off and divides by its scale to get virtual units. With the window's
// pixels equal to the virtual resolution, a point is virtualWidth / screenLong pixels.
// Before InitEngine a view point is one virtual unit.
struct ViewGeometry {
    float pointWidth = 0;
    float pointHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// The 2D engine: a retained scene of images, sprites, bitmap-font texts, virtual buttons
// and sounds named by integer IDs, pointer input, and files in the write folder.
//
// Main thread only, every member. An operation given an ID the engine does not hold does
// nothing but write a log line. IDs are never reused while the engine lives: images,
// sprites and texts count up from 1; sounds take 1 to 299 in load order; virtual buttons
// are the caller's index 1 to 12; files take the lowest free ID from 1. Depth orders
// drawing: smaller is in front.
class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Display.
    void InitEngine(ViewGeometry geometry);
    void ResizeDisplay(ViewGeometry geometry);
    void SetSyncRate(float framesPerSecond, int mode);
    void SetClearColor(int red, int green, int blue);
    void SetResolutionMode(int mode);
    void SetRotationTransition(int mode);
    void SetOrientationAllowed(int portrait, int portrait2, int landscape, int landscape2);
    int GetOrientationAllowed(int orientation) const;
    // Ignores an orientation that is not allowed.
    void SetDeviceOrientation(int orientation);
    int GetDeviceOrientation() const { return deviceOrientation_; }
    void SetVirtualResolution(int width, int height);
    float GetVirtualWidth() const { return scene_.virtualWidth; }
    float GetVirtualHeight() const { return scene_.virtualHeight; }
    void SetDefaultMinFilter(int filter);
    void SetDefaultMagFilter(int filter);
    // Updates input from the touches since the last Sync, draws the scene, runs the
    // overlay painter, presents, and (on a real screen only) waits for the sync rate.
    void Sync();
    // Runs inside Sync after the scene is drawn and before the frame is presented.
    void SetOverlayPainter(std::function<void()> painter);
    // While on, Sync never waits, neither for the display's refresh nor for the sync rate:
    // for frames drawn inside one frame, such as a batch's progress. A Sync sooner than the
    // sync rate after the last frame shown updates the input but draws nothing, since the
    // screen could not show it.
    void SetFramesWithoutWaiting(bool on);

    // Images. A file is read from the write folder, else from the bundle folder; a file
    // that cannot be read or decoded still yields an image, the placeholder picture.
    int LoadImage(const std::string& file);
    // Starts decoding these files on worker threads, in this order; a later LoadImage of
    // one of them takes its decoded pixels (waiting for them) instead of reading the file
    // itself. What is not taken is dropped at the next PrefetchImages.
    void PrefetchImages(const std::vector<std::string>& files);
    void DeleteImage(int imageId);
    int GetImageExists(int imageId) const;
    float GetImageWidth(int imageId) const;  // 0 for an image the engine does not hold
    float GetImageHeight(int imageId) const;
    void SetImageMagFilter(int imageId, int filter);
    void SetImageMinFilter(int imageId, int filter);

    // Sprites. A new sprite shows its image at the image's size, at (0, 0), depth 10,
    // visible. CreateSprite answers 0 for an image the engine does not hold (-1 included).
    int CreateSprite(int imageId);
    void DeleteSprite(int spriteId);
    int GetSpriteExists(int spriteId) const;
    // An image the engine does not hold leaves the sprite as it was; the size is kept.
    void SetSpriteImage(int spriteId, int imageId);
    void SetSpritePosition(int spriteId, float x, float y);
    // Sets the drawn size; the scales go back to 1. A negative width or height follows the
    // other by the image's proportions; both negative give the image's own size (the
    // cell's, for an animated sprite).
    void SetSpriteSize(int spriteId, float width, float height);
    void SetSpriteDepth(int spriteId, int depth);
    void SetSpriteVisible(int spriteId, int visible);
    // The drawn size becomes the size last given by SetSpriteSize (or the image's size)
    // times the scales.
    void SetSpriteScale(int spriteId, float scaleX, float scaleY);
    // Cuts the image into cells read row by row; the sprite shows cell 1, its size kept.
    void SetSpriteAnimation(int spriteId, int cellWidth, int cellHeight, int cellCount);
    // Counts from 1; clamped to the sprite's cells.
    void SetSpriteFrame(int spriteId, int frame);
    int GetSpriteImageID(int spriteId) const;
    float GetSpriteX(int spriteId) const;
    float GetSpriteY(int spriteId) const;
    float GetSpriteWidth(int spriteId) const;  // drawn (scaled) size
    float GetSpriteHeight(int spriteId) const;
    // The front-most sprite (smallest depth; at equal depth the one drawn last) whose
    // drawn rectangle holds the point, visible or not; 0 when none.
    int FindSpriteAt(float x, float y) const;

    // Bitmap-font texts, laid out as platform/engine/FontLayout.h says. A new text is
    // white, size 32, spacing 0, left-aligned, at (0, 0), depth 9, visible, font 0.
    int CreateText(const std::string& string);
    void DeleteText(int textId);
    int GetTextExists(int textId) const;
    void SetTextString(int textId, const std::string& string);
    void SetTextColor(int textId, int red, int green, int blue, int alpha);
    void SetTextSize(int textId, float size);
    void SetTextSpacing(int textId, float spacing);
    void SetTextAlignment(int textId, int alignment);
    void SetTextPosition(int textId, float x, float y);
    void SetTextX(int textId, float x);
    void SetTextY(int textId, float y);
    void SetTextDepth(int textId, int depth);
    void SetTextVisible(int textId, int visible);
    // Image 0 is the built-in font; an image the engine does not hold leaves the font.
    void SetTextFontImage(int textId, int imageId);
    float GetTextSize(int textId) const;
    float GetTextTotalWidth(int textId) const;

    // Sounds: WAVE files read like images. IDs 1 to 299 in load order; 0 when the file
    // cannot be read or no ID is left.
    int LoadSound(const std::string& file);
    int GetSoundExists(int soundId) const;
    // Volume 0 to 100; loop 1 or more repeats until stopped.
    void PlaySound(int soundId, int volume = 100, int loop = 0);
    void StopSound(int soundId);
    int GetSoundInstances(int soundId) const;

    // Virtual buttons, indexes 1 to 12. AddVirtualButton refuses an index outside that
    // range or one in use. Image 0 is the built-in disc; an image the engine does not
    // hold leaves the current one.
    void AddVirtualButton(int index, float x, float y, float size);
    int GetVirtualButtonExists(int index) const;
    void SetVirtualButtonAlpha(int index, int alpha);
    void SetVirtualButtonImageUp(int index, int imageId);
    void SetVirtualButtonImageDown(int index, int imageId);
    void SetVirtualButtonVisible(int index, int visible);
    // An inactive button ignores touches and never reads as pressed or released.
    void SetVirtualButtonActive(int index, int active);
    void SetVirtualButtonPosition(int index, float x, float y);
    // 1 when the button went down (or up) between the last two Syncs; a touch that began
    // and ended between them counts as both.
    int GetVirtualButtonPressed(int index) const;
    int GetVirtualButtonReleased(int index) const;
    int GetVirtualButtonState(int index) const;

    // Pointer input. The shell passes each finger's key and its point in view points;
    // the events take effect at the next Sync.
    void OnTouchBegan(std::uintptr_t key, int x, int y);
    void OnTouchMoved(std::uintptr_t key, int x, int y);
    void OnTouchEnded(std::uintptr_t key, int x, int y);
    int GetPointerState() const;     // 1 while a finger is down after the last Sync
    int GetPointerPressed() const;   // 1 when one went down between the last two Syncs
    int GetPointerReleased() const;  // 1 when the last one went up between them
    float GetPointerX() const;       // the pointer's last position, virtual units
    float GetPointerY() const;

    // Accepted; the box has no use for them.
    void SetAccelerometerValues(float x, float y, float z);
    void OnMusicFinished();

    // Texts and numbers.
    static int ParseInteger(const std::string& text);
    static std::string FormatInteger(int value);

    // Files in the write folder (see platform/engine/WriteFolder.h).
    int GetFileExists(const std::string& name) const;
    int OpenToRead(const std::string& name);
    int OpenToWrite(const std::string& name);
    int ReadInteger(int fileId);
    std::string ReadString(int fileId);
    int FileEOF(int fileId);
    void WriteInteger(int fileId, int value);
    void WriteString(int fileId, const std::string& text);
    void CloseFile(int fileId);

    // Read-back for tests and the renderer.
    const Scene& GetScene() const { return scene_; }
    const EngineSprite* Sprite(int spriteId) const { return Lookup(scene_.sprites, spriteId); }
    const EngineText* Text(int textId) const { return Lookup(scene_.texts, textId); }
    const EngineImage* Image(int imageId) const { return Lookup(scene_.images, imageId); }
    const EngineVirtualButton* VirtualButton(int index) const {
        return Lookup(scene_.virtualButtons, index);
    }
    std::uint64_t SyncCount() const { return syncCount_; }
    const std::string& WriteDir() const { return writeFolder_.Dir(); }

  private:
    struct TouchEvent {
        enum class Kind { began, moved, ended } kind;
        std::uintptr_t key;
        float x;
        float y;
    };
    struct ButtonInput {
        std::vector<std::uintptr_t> holders;
        bool pressed = false;
        bool released = false;
    };
    struct Prefetch;
    struct PrefetchResult {
        bool read = false;
        std::shared_ptr<const Pixels> pixels;
    };
    struct Sound {
        std::string file;
        std::shared_ptr<const Wave> wave;
    };

    void Refuse(const char* operation, const char* kind, int id) const;
    // The element of the table under id, or null; Find also logs the refusal.
    template <typename Table>
    static auto Lookup(Table& table, int id) -> decltype(&table.find(id)->second) {
        const auto found = table.find(id);
        return found == table.end() ? nullptr : &found->second;
    }
    template <typename Table>
    auto Find(const char* operation, const char* kind, Table& table, int id) const
        -> decltype(Lookup(table, id)) {
        auto* element = Lookup(table, id);
        if (element == nullptr) {
            Refuse(operation, kind, id);
        }
        return element;
    }
    EngineSprite* FindSprite(const char* operation, int spriteId) {
        return Find(operation, "sprite", scene_.sprites, spriteId);
    }
    EngineText* FindText(const char* operation, int textId) {
        return Find(operation, "text", scene_.texts, textId);
    }
    EngineVirtualButton* FindButton(const char* operation, int index) {
        return Find(operation, "virtual button", scene_.virtualButtons, index);
    }
    EngineImage* FindImage(const char* operation, int imageId) {
        return Find(operation, "image", scene_.images, imageId);
    }
    const EngineImage* FindImage(const char* operation, int imageId) const {
        return Find(operation, "image", scene_.images, imageId);
    }
    void TouchText(EngineText& text) { text.revision = ++textRevision_; }
    void UpdateInput();
    void ApplyTouch(const TouchEvent& event);
    bool ButtonHolds(const EngineVirtualButton& button, float x, float y) const;
    void PaceFrame();
    float ToVirtualX(int x) const;
    float ToVirtualY(int y) const;
    std::vector<std::uint8_t> ReadResource(const std::string& file, const char* operation) const;
    void StopPrefetch();
    std::optional<PrefetchResult> TakePrefetched(const std::string& file);

    EngineConfig config_;
    WriteFolder writeFolder_;
    Scene scene_;
    std::optional<ViewGeometry> geometry_;  // none before InitEngine: points are units
    std::function<void()> overlayPainter_;

    int nextImageId_ = 1;
    int nextSpriteId_ = 1;
    int nextTextId_ = 1;
    std::uint64_t textRevision_ = 0;
    Filter defaultMinFilter_ = Filter::nearest;
    Filter defaultMagFilter_ = Filter::nearest;
    std::shared_ptr<Prefetch> prefetch_;
    std::vector<std::thread> prefetchThreads_;
    std::map<int, Sound> sounds_;
    int nextSoundId_ = 1;

    int orientationAllowed_[4] = {1, 1, 1, 1};
    int deviceOrientation_ = 0;
    float syncRate_ = 60;
    bool framesWithoutWaiting_ = false;
    std::chrono::steady_clock::time_point nextFrame_{};
    std::uint64_t syncCount_ = 0;

    std::deque<TouchEvent> pendingTouches_;
    std::vector<std::pair<std::uintptr_t, std::pair<float, float>>> fingers_;
    std::map<int, ButtonInput> buttonInput_;
    bool pointerPressed_ = false;
    bool pointerReleased_ = false;
    float pointerX_ = 0;
    float pointerY_ = 0;
};

}  // namespace velmora::platform
