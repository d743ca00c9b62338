#pragma once

#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "tests/support/TempDir.h"

namespace velmora::testing {

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inode of the file at path, 0 when there is none: a file written anew, a new one
// renamed over the old, has another.
inline ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Writes a PNG of one colour.
inline void WritePng(const std::string& path, int width, int height, Rgba colour) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
}

// Writes a PNG whose pixel (x, y) is colourAt(x, y).
template <typename ColourAt>
void WritePngOf(const std::string& path, int width, int height, ColourAt colourAt) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = colourAt(x, y);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
}

// Writes a PCM WAVE file of 16-bit mono silence lasting the given milliseconds.
inline void WriteWave(const std::string& path, int milliseconds) {
    const std::uint32_t rate = 22050;
    const std::uint32_t dataBytes = rate * milliseconds / 1000 * 2;
    std::string bytes;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    bytes.append(dataBytes, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
}

// An engine over a fresh bundle folder and write folder, with the null renderer and a
// captured log.
struct EngineFixture {
    TempDir bundle;
    TempDir data;
    std::shared_ptr<platform::CapturedLog> log = std::make_shared<platform::CapturedLog>();
    std::unique_ptr<platform::Engine> engine;

    explicit EngineFixture(
        std::shared_ptr<platform::Renderer> renderer = std::make_shared<platform::NullRenderer>()) {
        engine = std::make_unique<platform::Engine>(platform::EngineConfig{
            bundle.Path().string(), (data.Path() / "write").string(), log, std::move(renderer)});
    }

    // Writes a one-colour PNG into the bundle and loads it.
    int Image(const std::string& file, int width, int height, Rgba colour = {255, 255, 255, 255}) {
        WritePng(bundle / file, width, height, colour);
        return engine->LoadImage(file);
    }
};

}  // namespace velmora::testing
