/*
 * Loads sounds and images under names and keeps the engine's numbers in the context's tables.
 * Images can also be queued and then loaded in one batch behind a progress bar.
 */
#include "ui/ImagesAndSounds.h"

#include "platform/engine/Engine.h"
#include "ui/Lookup.h"

namespace velmora {

int LoadSoundByName(AppContext& ctx, const std::string& name, const std::string& file) {
    // A name already loaded keeps its sound, even when another file is given.
    if (const SoundEntry* entry = FirstByName(ctx.SoundTable, name)) {
        return entry->soundId;
    }
    const int sound = ctx.platform.engine->LoadSound(file);
    ctx.SoundTable.push_back({sound, name});
    return sound;
}

void PlaySoundByName(AppContext& ctx, const std::string& name, int volume, int loop) {
    if (ctx.AppState.soundOn != 1) {
        return;
    }
    platform::Engine& engine = *ctx.platform.engine;
    const int sound = SoundIdByName(ctx, name);
    // A sound still playing is stopped first, so it starts over instead of overlapping itself.
    if (engine.GetSoundInstances(sound) > 0) {
        engine.StopSound(sound);
    }
    engine.PlaySound(sound, volume, loop);
}

int LoadImageByName(AppContext& ctx, const std::string& name, const std::string& file) {
    // Unlike a sound, a known image is deleted and loaded again, so its number may change and
    // callers should use the returned one.
    if (ImageIdByName(ctx, name) >= 1) {
        DeleteImageByName(ctx, name);
    }
    const int image = ctx.platform.engine->LoadImage(file);
    ctx.ImageTable.push_back({image, name});
    return image;
}

void DeleteImageByName(AppContext& ctx, const std::string& name) {
    const ImageEntry* entry = FirstByName(ctx.ImageTable, name);
    if (entry == nullptr) {
        return;
    }
    // The engine call comes first because erasing the entry invalidates the pointer to it.
    ctx.platform.engine->DeleteImage(entry->imageId);
    EraseFirstByName(ctx.ImageTable, name);
}

void QueueImage(AppContext& ctx, const std::string& name, const std::string& file, int filterFlag) {
    ctx.ImageLoadQueue.push_back({name, file, filterFlag});
}

void LoadQueuedImages(AppContext& ctx, float x, float y, int fontImage, int scale) {
    if (ctx.ImageLoadQueue.empty()) {
        return;
    }
    platform::Engine& engine = *ctx.platform.engine;
    std::vector<std::string> files;
    files.reserve(ctx.ImageLoadQueue.size());
    for (const ImageLoadRequest& request : ctx.ImageLoadQueue) {
        files.push_back(request.file);
    }
    // Hands over the whole list of files before the loop asks for them one by one.
    engine.PrefetchImages(files);
    // The batch runs inside one frame: its progress frames are shown as they come, not one
    // a refresh.
    engine.SetFramesWithoutWaiting(true);

    const auto count = static_cast<int>(ctx.ImageLoadQueue.size());
    const auto s = static_cast<float>(scale);
    for (int i = 0; i < count; ++i) {
        const ImageLoadRequest& request = ctx.ImageLoadQueue[static_cast<std::size_t>(i)];
        const int image = LoadImageByName(ctx, request.name, request.file);
        if (request.filterFlag == 1) {
            engine.SetImageMagFilter(image, 1);
            engine.SetImageMinFilter(image, 1);
        }
        // Integer division after multiplying: three images give 33, 66 and 100, so the last one
        // fills the bar.
        const int percent = 100 * (i + 1) / count;
        ProgressBarByName(ctx, "loading_bar", "progressbar_verde", x - 52 * s, y - 3 * s, percent,
                          1, s, s, 1, "YES", fontImage, 1);
        // Shows the bar after each image; without it the steps in between would not be seen.
        engine.Sync();
    }
    // Must be undone after the batch, or later frames would not wait for the refresh either.
    engine.SetFramesWithoutWaiting(false);
    ctx.ImageLoadQueue.clear();
    DeleteProgressBarByName(ctx, "loading_bar");
}

}  // namespace velmora
