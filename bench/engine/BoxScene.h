/*
 * Writes synthetic PNG files into a temporary folder and builds a populated scene over a real
 * engine, for benchmarks to load or draw. WritePicture makes each file, WriteBoxImages uses it for
 * a whole batch, and the BoxScene constructor writes its own four pictures, loads them through the
 * context and only then places the sprites, texts and buttons that refer to them. The caller
 * chooses the renderer, and the temporary folders live as long as the scene.
 */
#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "tests/support/TestServices.h"
#include "ui/NameLayer.h"

namespace velmora::bench {

using testing::TempDir;

// A PNG with gradients and noise, so that decoding it costs about what a real picture does.
inline void WritePicture(const std::string& path, int width, int height, unsigned seed) {
    // A fixed engine and seed give the same noise on every run, so timings stay comparable.
    std::minstd_rand random(seed);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // Red grows with x and green with y: at width 64 the last column gets 63 * 255 / 64 =
            // 251. Blue carries the noise, in its low six bits, 0 to 63.
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>(random() & 0x3f);
            p[3] = 255;
        }
    }
    stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
}

// The files of the box's batch of queued images: 249 flags and 34 panel images.
inline std::vector<std::string> WriteBoxImages(const TempDir& bundle) {
    std::vector<std::string> files;
    for (int i = 0; i < 249; ++i) {
        files.push_back("flag" + std::to_string(i) + ".png");
        WritePicture(bundle / files.back(), 64, 44, static_cast<unsigned>(i));
    }
    for (int i = 0; i < 34; ++i) {
        files.push_back("panel" + std::to_string(i) + ".png");
        // Seeds from 1000 stay clear of the flags' 0 to 248.
        WritePicture(bundle / files.back(), 192, 128, static_cast<unsigned>(1000 + i));
    }
    return files;
}

// A context over a real engine whose scene is the size of the running box: a rack
// background, about 40 sprites, 12 texts (two of them animated) and 10 virtual buttons,
// in virtual units of 1136 x 640.
struct BoxScene {
    // Members are destroyed in reverse order: the context goes before the services whose platform
    // it was built from, and the folders go last, after the scene's own hold on the engine.
    TempDir bundle;
    TempDir data;
    std::shared_ptr<platform::Engine> engine;
    std::unique_ptr<testing::TestServices> services;
    std::unique_ptr<AppContext> ctx;

    explicit BoxScene(std::shared_ptr<platform::Renderer> renderer) {
        engine = std::make_shared<platform::Engine>(
            platform::EngineConfig{bundle.Path(), data / "write",
                                   std::make_shared<platform::CapturedLog>(), std::move(renderer)});
        services = std::make_unique<testing::TestServices>(Platform{.engine = engine});
        ctx = std::make_unique<AppContext>(Settings{}, services->platform);
        engine->SetVirtualResolution(1136, 640);

        WritePicture(bundle / "rack.png", 1136, 640, 1);
        WritePicture(bundle / "part.png", 96, 64, 2);
        WritePicture(bundle / "button.png", 128, 128, 3);
        WritePicture(bundle / "pixelmix.png", 512, 192, 4);
        LoadImageByName(*ctx, "rack", "rack.png");
        LoadImageByName(*ctx, "part", "part.png");
        LoadImageByName(*ctx, "button", "button.png");
        const int font = LoadImageByName(*ctx, "pixelmix", "pixelmix.png");

        SpriteByName(*ctx, "sfondo", "rack", 0, 0, 1136, 640, 500, 1);
        for (int i = 0; i < 39; ++i) {
            // The 39 parts spread over the screen: x wraps at 1040, so part 35 gets 1050 % 1040 =
            // 10, while y climbs from 60 to 554 without wrapping.
            SpriteByName(*ctx, "part" + std::to_string(i), "part",
                         static_cast<float>(30 * i % 1040), static_cast<float>(60 + 13 * i % 500),
                         96, 64, 100 + i, 1);
        }
        for (int i = 0; i < 12; ++i) {
            const char* effect = i == 0 ? "BLINK" : i == 1 ? "ZOOM" : "NO";
            TextByName(*ctx, "text" + std::to_string(i), "CH:42 RX:0 TX:1 label", 100,
                       static_cast<float>(40 * i), 10, 32, -16, i % 3, "255-255-255-255", 1, font,
                       effect);
        }
        for (int i = 0; i < 10; ++i) {
            VirtualButtonByName(*ctx, "vb" + std::to_string(i), 100 + 100 * i, 560, 90, "button",
                                "button", 255, 1);
        }
    }
};

}  // namespace velmora::bench
