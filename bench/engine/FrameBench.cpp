#include <benchmark/benchmark.h>

#include "bench/engine/AllocationCounter.h"
#include "bench/engine/BoxScene.h"
#include "platform/engine_sdl/SdlRenderer.h"

namespace velmora::bench {
namespace {

void RunFrames(benchmark::State& state, BoxScene& scene) {
    for (int i = 0; i < 200; ++i) {  // warm caches and text textures
        AnimateTextEffects(*scene.ctx);
        scene.engine->Sync();
    }
    const std::size_t before = AllocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        AnimateTextEffects(*scene.ctx);
        scene.engine->Sync();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}

// AnimateTextEffects plus Sync of the box's scene with the null renderer.
void BM_BoxFrameNullRenderer(benchmark::State& state) {
    BoxScene scene(std::make_shared<platform::NullRenderer>());
    RunFrames(state, scene);
}
BENCHMARK(BM_BoxFrameNullRenderer);

// The same frame drawn at 1136 x 640 by SDL's software renderer.
void BM_BoxFrameSoftwareRenderer(benchmark::State& state) {
    std::shared_ptr<platform::SdlRenderer> renderer =
        platform::SdlRenderer::CreateOffscreen(1136, 640, std::make_shared<platform::NullLog>());
    BoxScene scene(renderer);
    RunFrames(state, scene);
}
BENCHMARK(BM_BoxFrameSoftwareRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::bench
