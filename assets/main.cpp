// velmora-assets OUTPUT_DIR
// Writes every image and sound of the bundle into OUTPUT_DIR, drawn with the Debian fonts
// the build found. Every run gives the same bytes. Exits 1 when a file cannot be written.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "assets/Jobs.h"

int main(int argc, char** argv) {
    using namespace velmora::assets;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const Fonts fonts{VELMORA_LABEL_FONT, VELMORA_BRAND_FONT, VELMORA_PIXEL_FONT};
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "create_directories %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    const std::vector<Job> jobs = AllJobs(fonts);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        threads.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++) {
                if (!jobs[j].write((out / jobs[j].file).string())) {
                    failed = true;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return failed ? 1 : 0;
}
