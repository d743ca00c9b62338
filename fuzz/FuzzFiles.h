#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppContext.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "tests/support/TestServices.h"

// What the fuzz targets of the engine's files share: a broken property ends the run, one
// folder serves the whole run, and each input is a file that a fresh context finds.
namespace velmora::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A folder for the whole run, removed at exit; in memory where the machine has it, since
// every write of the engine's files waits for the disk.
class RunFolder {
  public:
    RunFolder() {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::is_directory(memory, error)
                                                 ? memory
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "velmora-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good());
}

// The 4-byte little-endian integer at `at`, which moves past it; four bytes must be left.
inline std::uint32_t TakeLittleEndian32(const Bytes& bytes, std::size_t& at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at++]) << (8 * i);
    }
    return value;
}

// The text at `at` up to its NUL or the end of the bytes, moving past the NUL.
inline std::string TakeText(const Bytes& bytes, std::size_t& at) {
    std::string text;
    while (at < bytes.size() && bytes[at] != 0) {
        text.push_back(static_cast<char>(bytes[at++]));
    }
    if (at < bytes.size()) {
        ++at;
    }
    return text;
}

// The file of that name in the run folder's "data" folder, holding the bytes given.
inline std::string PlaceFile(const RunFolder& folder, std::string_view name, const Bytes& bytes) {
    const std::string dataDir = folder / "data";
    std::filesystem::create_directories(dataDir);
    const std::string path = dataDir + "/" + std::string(name);
    WriteAll(path, bytes.data(), bytes.size());
    return path;
}

// A fresh context whose engine's write folder holds the file of that name with the bytes
// given, as a box finds it at start-up.
class FileContext {
  public:
    FileContext(const RunFolder& folder, std::string_view fileName, const Bytes& bytes)
        : path(PlaceFile(folder, fileName, bytes)),
          services_({.log = log_,
                     .engine = std::make_shared<platform::Engine>(
                         platform::EngineConfig{folder / "bundle", folder / "data", log_})}),
          context{Settings{}, services_.platform} {}

    const std::string path;

  private:
    std::shared_ptr<platform::CapturedLog> log_ = std::make_shared<platform::CapturedLog>();
    testing::TestServices services_;

  public:
    AppContext context;
};

}  // namespace velmora::fuzz
