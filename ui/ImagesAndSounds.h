#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// Images, sounds, the image-load queue and progress bars by name. Main thread only.

// Loads each name once; a file that cannot be read still gets its entry, with ID 0.
int LoadSoundByName(AppContext& ctx, const std::string& name, const std::string& file);
// Nothing while AppState.soundOn is not 1; a sound that is playing restarts.
void PlaySoundByName(AppContext& ctx, const std::string& name, int volume, int loop);

// A name already loaded loses its old image first, so a name never holds two.
int LoadImageByName(AppContext& ctx, const std::string& name, const std::string& file);
void DeleteImageByName(AppContext& ctx, const std::string& name);

void QueueImage(AppContext& ctx, const std::string& name, const std::string& file, int filterFlag);
// Loads every queued image in queue order behind the progress bar "loading_bar" placed
// around (x, y), drawing a frame (Sync) after each, then empties the queue and removes
// the bar. An empty queue draws nothing. The files are decoded ahead on worker threads.
void LoadQueuedImages(AppContext& ctx, float x, float y, int fontImage, int scale);

// Answers the position of an existing entry in ProgressBarTable, or -1 when this call
// made the bar. label "YES" shows the percent, "NO" nothing, anything else itself.
int ProgressBarByName(AppContext& ctx, const std::string& name, const std::string& barImage,
                      float x, float y, int percent, int depth, float scaleX, float scaleY,
                      int barVisible, const std::string& label, int fontImage, int backVisible);
void DeleteProgressBarByName(AppContext& ctx, const std::string& name);

}  // namespace velmora
