/*
 * Reads and decodes a list of images on worker threads and hands the results to the main thread
 * through promises and futures. PrefetchImages ends the previous batch, prepares the new one
 * completely and only then starts workers, which share it by shared_ptr. TakePrefetched collects
 * one result by file name, waiting if it is not ready.
 */
#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Log.h"

// Images decoded ahead on worker threads, for LoadImage to take in order.

namespace velmora::platform {

// A batch of files decoded ahead. Workers take indexes in order and fulfil the matching
// promise; they touch nothing but the batch, which they share.
struct Engine::Prefetch {
    using Result = PrefetchResult;
    // files, writePaths and promises run in parallel by index and keep their size once workers
    // run.
    std::vector<std::string> files;
    std::vector<std::string> writePaths;
    std::string bundleDir;
    std::shared_ptr<Log> log;
    std::vector<std::promise<Result>> promises;
    // A name listed twice has two futures, taken in list order.
    std::map<std::string, std::deque<std::future<Result>>> waiting;  // main thread only
    std::atomic<std::size_t> next{0};
    std::atomic<bool> cancelled{false};

    void Work() {
        // The atomic increment gives each index to one worker. Cancelling is noticed between
        // files, so a decode already begun is finished.
        for (std::size_t i = next++; i < files.size() && !cancelled; i = next++) {
            Result result;
            const auto bytes =
                ReadFromFolders(writePaths[i], bundleDir + "/" + files[i], "LoadImage", *log);
            if (bytes) {
                result.read = true;
                result.pixels = DecodeImage(*bytes);
            }
            // Set even when nothing could be read, since the main thread may be blocked on this
            // future.
            promises[i].set_value(std::move(result));
        }
    }
};

void Engine::StopPrefetch() {
    if (prefetch_) {
        // Must precede the joins, or they would last until the whole list is decoded.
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
    // A future yields its value once, so it is removed right after.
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
    // hardware_concurrency may answer 0, hence the floor of 1. On 12 hardware threads, 3 files get
    // 3 workers and 40 files get 8; an empty list gets none.
    const std::size_t workers = std::min<std::size_t>(
        {batch->files.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            prefetchThreads_.emplace_back([batch] { batch->Work(); });
        } catch (const std::system_error& error) {
            config_.log->Write(std::string("PrefetchImages: std::thread: ") + error.what());
            // Workers already started still cover the whole batch, only more slowly.
            break;
        }
    }
    // Without a worker nothing is read ahead: each image is read when it is loaded.
    if (!prefetchThreads_.empty()) {
        prefetch_ = std::move(batch);
    }
}

}  // namespace velmora::platform
