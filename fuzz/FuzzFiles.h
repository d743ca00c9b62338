#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// What the fuzz targets of the engine's files share: a broken property ends the run, and
// one folder serves the whole run.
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

}  // namespace velmora::fuzz
