/*
 * Times loading one batch of PNG files in two ways: through the engine's image queue, and by
 * reading and decoding each file in turn on one thread. Both benchmarks take the files from
 * TheBatch, so they work on the same data. The queue benchmark builds a fresh engine and context
 * for each iteration with the clock stopped, so that the time is that of LoadQueuedImages.
 */
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include "bench/engine/BoxScene.h"
#include "platform/engine/WriteFolder.h"
#include "tests/support/TestServices.h"

namespace velmora::bench {
namespace {

struct Batch {
    // Declared before files, whose initializer writes into this folder.
    TempDir bundle;
    std::vector<std::string> files = WriteBoxImages(bundle);
};

Batch& TheBatch() {
    // Written once, on the first call, which both benchmarks make before their timed loop.
    static Batch batch;
    return batch;
}

// LoadQueuedImages of the box's 283 images with the null renderer.
void BM_LoadQueuedImages(benchmark::State& state) {
    Batch& batch = TheBatch();
    for (auto _ : state) {
        state.PauseTiming();
        {
            TempDir data;
            auto engine = std::make_shared<platform::Engine>(platform::EngineConfig{
                batch.bundle.Path(), data / "write", std::make_shared<platform::CapturedLog>()});
            testing::TestServices services({.engine = engine});
            AppContext ctx(Settings{}, services.platform);
            for (std::size_t i = 0; i < batch.files.size(); ++i) {
                QueueImage(ctx, "image" + std::to_string(i), batch.files[i],
                           static_cast<int>(i % 2));
            }
            state.ResumeTiming();
            LoadQueuedImages(ctx, 568, 320, 0, 3);
            // Paused before the block closes, so tearing down the context, engine and folder is
            // not timed.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadQueuedImages)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files read and decoded one by one with stb_image on one thread.
void BM_DecodeOneByOne(benchmark::State& state) {
    Batch& batch = TheBatch();
    for (auto _ : state) {
        for (const std::string& file : batch.files) {
            const auto contents = platform::ReadEngineFile(batch.bundle / file);
            int width = 0;
            int height = 0;
            int channels = 0;
            stbi_uc* pixels = stbi_load_from_memory(contents.bytes.data(),
                                                    static_cast<int>(contents.bytes.size()), &width,
                                                    &height, &channels, 4);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
}
BENCHMARK(BM_DecodeOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench
